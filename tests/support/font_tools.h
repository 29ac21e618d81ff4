#pragma once

// Fonts the tests make with fontTools.
#include "child_process.h"
#include "files.h"

#include <string>
#include <vector>

// Empty where fontTools (Debian's python3-fonttools) can make test fonts; else why not.
std::string whyNoFontTools();

// Runs a Python program with fontTools importable (Debian's own interpreter,
// whose modules python3-fonttools installs); args become sys.argv[1:].
RunResult runFontTools(const std::string& program, const std::vector<std::string>& args);

// A font collection at path holding the faces of the given font files, in order.
RunResult makeCollection(const std::vector<std::string>& faces, const std::string& path);

// DejaVu Sans (face 0) and DejaVu Serif Bold (face 1) as one collection, made in
// a directory of its own; made() says whether it could be.
class TwoFaceCollection {
  public:
    TwoFaceCollection();
    const std::string& path() const { return path_; }
    const RunResult& made() const { return made_; }

  private:
    TempDir dir_;
    std::string path_;
    RunResult made_;
};

// The codes of fontTools' best cmap of the face that map to a glyph (not
// .notdef), sorted: those up to U+FFFF, or those above it.
std::vector<char32_t> bestCmapCodes(const std::string& path, int face, bool aboveFfff = false);

// Damaged copies of DejaVu Sans (its Basic Latin and Cyrillic), made with
// fontTools as a hostile user would: the kinds of damage a view must survive.
enum class CraftedDamage {
    GlyphFarOutsideItsBox,  // 'a' moved 19,877 units left and 1,500 up
    FlippedHhea,            // hhea's ascent and descent swapped: a negative height
    UnitsPerEm16,           // the head's unitsPerEm 16, the outlines kept: huge glyphs
};

// Writes the damaged font to path; the run of fontTools that made it.
RunResult makeCraftedFont(CraftedDamage damage, const std::string& path);
