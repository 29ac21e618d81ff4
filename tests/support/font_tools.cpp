/*
 * Makes and inspects test fonts by running short Python programs in a child process. Each helper
 * passes its program as text and its file names as separate arguments, so a path needs no quoting
 * inside the Python code. The makers hand back the finished run, whose status the caller has to
 * check before using the font.
 */
#include "font_tools.h"

#include "needs.h"
#include "processes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* const kPython = "/usr/bin/python3";

}  // namespace

RunResult runFontTools(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPython, "-c", program};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv);
}

std::string whyNoFontTools() {
    std::string missing = missingCommand(kPython, "python3");
    // The import is tried only when the interpreter was found, so a missing python3 is reported as
    // itself and not as missing fontTools.
    if (missing.empty() && runFontTools("import fontTools", {}).status != 0)
        missing = "fontTools (package python3-fonttools)";
    return missing;
}

RunResult makeCollection(const std::vector<std::string>& faces, const std::string& path) {
    // The output path goes first so that sys.argv[2:] is the list of faces, however many there
    // are.
    std::vector<std::string> args = {path};
    args.insert(args.end(), faces.begin(), faces.end());
    return runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont, TTCollection\n"
        "c = TTCollection()\n"
        "c.fonts = [TTFont(f) for f in sys.argv[2:]]\n"
        "c.save(sys.argv[1])\n",
        args);
}

// The members are initialised in the order they are declared: the directory has to exist before
// the path is built from it, and the path before the collection is written there.
TwoFaceCollection::TwoFaceCollection()
    : path_(dir_ / "two.ttc"), made_(makeCollection({SANS_FONT, SERIF_BOLD_FONT}, path_)) {}

// The program prints one decimal code a line, which the stream below parses. U+FFFF itself belongs
// to the lower half and U+10000 to the upper. A face without a Unicode cmap gives an empty list.
std::vector<char32_t> bestCmapCodes(const std::string& path, int face, bool aboveFfff) {
    const RunResult r = runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)\n"
        "above = sys.argv[3] == '1'\n"
        "notdef = font.getGlyphOrder()[0]\n"
        "for code, name in sorted((font.getBestCmap() or {}).items()):\n"
        "    if (code > 0xFFFF) == above and name != notdef: print(code)\n",
        {path, std::to_string(face), aboveFfff ? "1" : "0"});
    // A failed run marks the test as failed but does not end it; the caller still gets the codes
    // that were printed.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<char32_t> codes;
    std::istringstream in(r.out);
    for (unsigned code; in >> code;) codes.push_back(code);
    return codes;
}

RunResult makeCraftedFont(CraftedDamage damage, const std::string& path) {
    // These words are compared again inside the Python program, whose last branch takes whatever
    // is neither "far" nor "flipped", so a new kind needs a branch in both places.
    const char* kind = damage == CraftedDamage::GlyphFarOutsideItsBox ? "far"
                       : damage == CraftedDamage::FlippedHhea         ? "flipped"
                                                                      : "em16";
    // The font is subset before it is damaged. For "far", the glyph's bounds are recomputed and
    // its left side bearing set to the new xMin, while its advance width stays as it was.
    return runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools import subset\n"
        "kind, source, out = sys.argv[1:4]\n"
        "font = TTFont(source)\n"
        "options = subset.Options()\n"
        "options.name_IDs = ['*']\n"
        "subsetter = subset.Subsetter(options)\n"
        "subsetter.populate(unicodes=list(range(0x20, 0x7F)) + list(range(0x400, 0x500)))\n"
        "subsetter.subset(font)\n"
        "if kind == 'far':\n"
        "    glyf = font['glyf']\n"
        "    glyph = glyf['a']\n"
        "    glyph.coordinates.translate((-19877, 1500))\n"
        "    glyph.recalcBounds(glyf)\n"
        "    font['hmtx']['a'] = (font['hmtx']['a'][0], glyph.xMin)\n"
        "elif kind == 'flipped':\n"
        "    hhea = font['hhea']\n"
        "    hhea.ascent, hhea.descent = hhea.descent, hhea.ascent\n"
        "else:\n"
        "    font['head'].unitsPerEm = 16\n"
        "font.save(out)\n",
        {kind, SANS_FONT, path});
}
