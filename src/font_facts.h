#pragma once

// What FreeType tells of a face beyond what the font library passes on: its
// PostScript name, format, revision, glyphs, sizes and axes, and its character
// maps, walked rather than looked up code by code.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <string>
#include <vector>

// A 16.16 font revision as ftdump prints it: three decimals with one final
// zero dropped (2.37, 3.019, 1.00).
std::string revisionText(long fixed);

// A 16.16 axis value: an integer where it is one, else up to three decimals
// without trailing zeros.
std::string axisValueText(long fixed);

// A four-character tag as text ("wght"), each character as one line of plain text.
std::string tagText(FT_ULong tag);

// The facts of face as -info prints them, each "none" where the face has none.
struct FaceFacts {
    std::string postscriptName;
    std::string format;
    std::string revision;
    std::string glyphs;
    std::string unitsPerEm;
    std::string bitmapSizes;  // each strike's height in pixels, space-separated
    std::string bitmapPpem;   // each strike's pixels per em, rounded, space-separated
    std::string axes;         // "<tag> <min> <default> <max>", joined by ", "
};
FaceFacts faceFacts(FT_Library library, FT_Face face);

// The names of a variable face's named instances in fvar's order, each as
// its name table gives it (Windows English first, else the first record of
// its name id); empty for a face without them.
std::vector<std::string> namedInstances(FT_Library library, FT_Face face);

// Selects the map the font library draws with: the face's first Unicode or
// symbol map (Windows Unicode or symbol, ISO Unicode, or any Apple Unicode),
// else FreeType's default.
void selectLibraryMap(FT_Face face);

// Whether code's glyph in the selected map has ink as the font holds it: an
// outline with a contour, or a first strike's bitmap with a pixel set. False
// for a code the map lacks and a glyph that does not load.
bool glyphHoldsInk(FT_Face face, char32_t code);

// The codes up to U+FFFF that the font library draws, in code order, from the
// map it selects.
std::vector<char32_t> libraryCharacters(FT_Face face);

// How the font library draws an outlined glyph for a shaded text: loaded at the
// point size with its hinting (a TTF_HINTING_ value), sheared for italics,
// stroked by outline pixels with round caps and joins, rendered anti-aliased.
struct StrokeLook {
    int pointSize = 0;
    int outline = 0;
    int hinting = 0;
    bool italic = false;
};

// False when FreeType's anti-aliased rasterizer refuses the stroke of code's
// glyph (in the selected map) as the library makes it: a stroke wider than the
// rasterizer's cells can hold in one row fails, after the library has built the
// stroked glyphs of everything before it, at one to two hundred megabytes each.
// Rendered into no bitmap, so it costs milliseconds. True where the library
// would not stroke at all (a bitmap glyph) and where the glyph does not load
// or stroke (the library then has its own say).
bool strokedGlyphDraws(FT_Library library, FT_Face face, char32_t code, const StrokeLook& look);

// Every character of the face, each plane's, in code order: the library's
// map up to U+FFFF (left selected), the full Unicode map above.
std::vector<char32_t> everyCharacter(FT_Face face);

// glyphHoldsInk for a code of any plane: above U+FFFF by the full Unicode
// map, the library's map left selected.
bool glyphHoldsInkInAnyPlane(FT_Face face, char32_t code);

// The codes above U+FFFF of the face's full Unicode map (Windows UCS-4, Apple
// Unicode full or full with variations), in code order; none without one.
std::vector<char32_t> charactersAboveBmp(FT_Face face);

// Opens the face at index of path in a FreeType library of its own, hands it
// to use, and closes both: FreeType's error, or -1 where FreeType would not
// start. For a look at a file apart from the run's own face.
int withOwnFace(const char* path, long index, const std::function<void(FT_Face)>& use);
