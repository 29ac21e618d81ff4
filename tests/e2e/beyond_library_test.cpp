// What the views draw beyond the font library's reach, held to readings
// nobody here wrote: hb-shape's glyphs and clusters, fontTools' cmap, fvar
// and glyph order, Unicode's block list; and refused where it cannot be.
#include "fixtures.h"
#include "font_tools.h"
#include "image_files.h"
#include "in_process.h"
#include "needs.h"
#include "processes.h"
#include "test_fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDevanagari =
    "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80 \xe0\xa4\x95\xe0"
    "\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xa4\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf";
const std::string kArabic =
    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84"
    "\xd9\x85";
const std::string kThai =
    "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5\xe0\xb8\x84\xe0"
    "\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a";
// Mathematical bold A, B, C and Fraktur A (U+1D400, U+1D401, U+1D402, U+1D504).
const std::string kMath = "\xf0\x9d\x90\x80\xf0\x9d\x90\x81\xf0\x9d\x90\x82 \xf0\x9d\x94\x84";

// A run in a UTF-8 locale; lettered in fontconfig's only font where given.
RunResult runWith(std::vector<std::string> args, const std::string& fontconfig = "") {
    ChildProcess::Options run = fontglanceRun(std::move(args), "");
    run.env["LC_ALL"] = "C.UTF-8";
    if (!fontconfig.empty()) run.env["FONTCONFIG_FILE"] = fontconfig;
    return runToEnd(run);
}

// The value of key in -info's output; "" where it is not printed.
std::string factOf(const std::string& out, const std::string& key) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return "";
}

// -info -shape's shaped: is the run as hb-shape --no-positions prints it: the
// same glyphs, by name, and clusters; the script named where -script names it.
TEST(Shaping, GlyphsAndClustersAreHbShapes) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/hb-shape", "libharfbuzz-bin"),
                    missingFonts({"devanagari", "arabic", "thai", "sans"}));
    struct Case {
        std::string font, text, script, hbScript, hbLanguage;
    };
    const std::vector<Case> cases = {
        {"devanagari", kDevanagari, "", "", ""},
        {"devanagari", kDevanagari, "deva:hi", "deva", "hi"},
        {"arabic", kArabic, "", "", ""},
        {"arabic", kArabic, "arab:ar", "arab", "ar"},
        {"thai", kThai, "", "", ""},
        {"sans", "office affluent AVAWAY", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + " " + c.script);
        std::vector<std::string> args = {"-info", "-shape"};
        if (!c.script.empty()) args.insert(args.end(), {"-script", c.script});
        args.insert(args.end(), {"-utf8", fontFile(c.font), "18", c.text});
        const RunResult ours = runWith(args);
        ASSERT_EQ(ours.status, 0) << ours.err;
        std::vector<std::string> hb = {"/usr/bin/env", "LC_ALL=C.UTF-8", "/usr/bin/hb-shape",
                                       "--no-positions"};
        if (!c.hbScript.empty())
            hb.insert(hb.end(), {"--script=" + c.hbScript, "--language=" + c.hbLanguage});
        hb.insert(hb.end(), {fontFile(c.font), c.text});
        const RunResult theirs = runCommand(hb);
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        EXPECT_EQ(factOf(ours.out, "shaped") + "\n", theirs.out);
    }
    // Without -shape the key is not printed: the facts stay as they were.
    const RunResult plain = runWith({"-info", "-utf8", fontFile("sans"), "18", "office"});
    EXPECT_EQ(plain.out.find("shaped:"), std::string::npos);
}

// A shaped line is not the library's: the waterfall's frame differs from the
// unshaped one where shaping changes the glyphs.
TEST(Shaping, TheWaterfallDrawsTheShapedRun) {
    SKIP_IF_MISSING(missingFonts({"devanagari"}));
    TempDir dir;
    const auto frame = [&](std::vector<std::string> words, const std::string& font,
                           const std::string& text) {
        words.insert(words.begin(), {"-waterfall", "-o", dir / "w.png"});
        words.insert(words.end(), {"-utf8", font, "24", text});
        const RunResult r = runWith(words);
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir / "w.png");
    };
    const std::string devanagari = fontFile("devanagari");
    const std::string shaped = frame({"-shape"}, devanagari, kDevanagari);
    EXPECT_GT(shaped.size(), 1000u);
    EXPECT_TRUE(shaped != frame({}, devanagari, kDevanagari));
}

// Text above U+FFFF in a view: the same frame from UTF-8 and from -unicode's
// surrogate pairs, drawn (not the library's two boxes a character); a
// preview still refuses it.
TEST(EveryPlane, TextAboveFfffInAView) {
    SKIP_IF_MISSING(missingFonts({"math"}));
    TempDir dir;
    const auto frame = [&](const std::string& encoding) {
        const RunResult r =
            runWith({"-waterfall", "-o", dir / "w.png", encoding, fontFile("math"), "24", kMath});
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir / "w.png");
    };
    const std::string utf8 = frame("-utf8");
    ASSERT_GT(utf8.size(), 1000u);
    EXPECT_TRUE(frame("-unicode") == utf8);
    const RunResult preview =
        runWith({"-o", dir / "p.png", "-utf8", fontFile("math"), "24", kMath});
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(preview.err.rfind("Couldn't read text as UTF-8\n", 0), 0u) << preview.err;
}

// fontTools' count of the face's characters in a block (assigned codes only).
int cmapCountIn(const std::string& font, char32_t first, char32_t last) {
    int count = 0;
    for (const char32_t code : bestCmapCodes(font, 0, true)) count += code >= first && code <= last;
    return count;
}

// Whether a square of side pixels of one colour stands anywhere in the frame.
bool hasSquare(const DecodedImage& frame, uint32_t colour, int side, std::string& where) {
    const auto is = [&](int x, int y) {
        return frame.pixels[static_cast<size_t>(y) * frame.width + x] == colour;
    };
    for (int y = 0; y + side <= frame.height; ++y)
        for (int x = 0; x + side <= frame.width; ++x) {
            if (!is(x, y) || !is(x + side - 1, y) || !is(x, y + side - 1)) continue;
            bool all = true;
            for (int dy = 0; all && dy < side; ++dy)
                for (int dx = 0; all && dx < side; ++dx) all = is(x + dx, y + dy);
            if (all) {
                where = "at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return true;
            }
        }
    return false;
}

// Blocks above U+FFFF charted: each heading counts the face's characters
// there as fontTools' cmap has them (Unicode's blocks, their assigned codes:
// all of these blocks' codes the fonts map are assigned), colour glyphs drawn
// by their alpha rather than shaded undrawable.
TEST(EveryPlane, GridsOfBlocksAboveFfff) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"math", "linear b", "colour emoji"}));
    struct Case {
        std::string font, block;
        char32_t first, last;
        int assigned;
        int cellSide;  // less than a cell's least side, more than the swatch's
    };
    const std::vector<Case> cases = {
        {"math", "Mathematical Alphanumeric Symbols", 0x1D400, 0x1D7FF, 996, 20},
        {"linear b", "Linear B Syllabary", 0x10000, 0x1007F, 88, 20},
        {"colour emoji", "Emoticons", 0x1F600, 0x1F64F, 80, 100},
    };
    TempDir dir;
    // Lettered in DejaVu Sans, whose legend swatch is smaller than any cell.
    const std::string lettering = fontconfigWithOnly(dir, SANS_FONT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const RunResult r =
            runWith({"-grid", c.block, "-o", dir / "g.png", fontFile(c.font), "16"}, lettering);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.block + ": " +
                             std::to_string(cmapCountIn(fontFile(c.font), c.first, c.last)) +
                             " of " + std::to_string(c.assigned) + "\n");
        // Drawn in the foreground: the frame holds more black than its
        // lettering's, a colour glyph its silhouette; no cell stands shaded
        // as undrawable (entry 1's grey) but the legend's swatch.
        const DecodedImage frame = readPng(dir / "g.png");
        ASSERT_TRUE(frame.error.empty()) << frame.error;
        long black = 0;
        for (const uint32_t p : frame.pixels) black += p == 0;
        EXPECT_GT(black, 8L * cmapCountIn(fontFile(c.font), c.first, c.last)) << "too little ink";
        // A square of entry 1's grey larger than the legend's swatch: a shaded cell.
        std::string where;
        EXPECT_FALSE(hasSquare(frame, 0x3F3F3F, c.cellSide, where))
            << "cells shaded as undrawable " << where;
    }
}

// -grid all covers every plane: its headings are -info's block lines, those
// above U+FFFF included.
TEST(EveryPlane, GridAllIsEveryBlockInfoCounts) {
    SKIP_IF_MISSING(missingFonts({"math"}));
    TempDir dir;
    const RunResult grid = runWith({"-grid", "all", "-o", dir / "g.png", fontFile("math"), "10"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    const RunResult info = runWith({"-info", fontFile("math")});
    ASSERT_EQ(info.status, 0) << info.err;
    std::string blocks;
    std::istringstream in(info.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("block ", 0) == 0) blocks += line.substr(6) + "\n";
    EXPECT_EQ(grid.out, blocks);
    EXPECT_NE(blocks.find("Mathematical Alphanumeric Symbols: "), std::string::npos);
}

// -grid glyphs charts every glyph by index, fontTools' glyph order long,
// those no character maps to among them; -names makes the cells wider.
TEST(GlyphNames, EveryGlyphByIndex) {
    SKIP_IF_MISSING(whyNoFontTools());
    const RunResult counted = runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "mapped = set(f.getBestCmap().values())\n"
        "order = f.getGlyphOrder()\n"
        "print(len(order), len([g for g in order if g not in mapped]), 'J.alt' in order)\n",
        {SANS_FONT});
    ASSERT_EQ(counted.status, 0) << counted.err;
    int glyphs = 0, unmapped = 0;
    std::string jAlt;
    std::istringstream(counted.out) >> glyphs >> unmapped >> jAlt;
    EXPECT_GT(unmapped, 300);  // the chart's reason to be
    EXPECT_EQ(jAlt, "True");
    TempDir dir;
    const RunResult r = runWith({"-grid", "glyphs", "-o", dir / "g.png", SANS_FONT, "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex heading("Glyphs: ([0-9]+) of ([0-9]+)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, heading)) << r.out;
    EXPECT_EQ(std::stoi(m[2]), glyphs);
    // Only glyphs without ink (spaces, the zero-width ones) stand undrawn.
    EXPECT_GT(std::stoi(m[1]), glyphs - 100);
    const RunResult named =
        runWith({"-grid", "glyphs", "-names", "-o", dir / "n.png", SANS_FONT, "10"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, r.out);
    EXPECT_GT(readPng(dir / "n.png").width, readPng(dir / "g.png").width);
}

// -var: an instance in every view; what a face cannot take ends the run
// with one line, status 2, before anything is drawn or written.
TEST(Instances, VarSetsTheAxesOrSaysWhyNot) {
    SKIP_IF_MISSING(missingFonts({"variable"}));
    TempDir dir;
    const std::string inter = fontFile("variable");
    struct Case {
        std::vector<std::string> args;
        std::string font;
        std::string message;
    };
    const std::vector<Case> refused = {
        {{"-waterfall", "-var", "wght=1000"},
         inter,
         "Couldn't set wght to 1000: the face's wght runs from 100 to 900\n"},
        {{"-waterfall", "-var", "wght=50.5"},
         inter,
         "Couldn't set wght to 50.5: the face's wght runs from 100 to 900\n"},
        {{"-grid", "U+0041", "-var", "wdth=75"},
         inter,
         "Couldn't set wdth: the face's axes are wght, slnt\n"},
        {{"-waterfall", "-var", "wght=700"},
         SANS_FONT,
         "Couldn't set wght: the face has no axes\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.args[2]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", dir / "v.png", c.font});
        const RunResult r = runWith(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(std::ifstream(dir / "v.png").good());
    }
    const auto frame = [&](const std::vector<std::string>& var) {
        std::vector<std::string> args = {"-grid", "U+0041", "-o", dir / "g.png"};
        args.insert(args.end(), var.begin(), var.end());
        args.insert(args.end(), {inter, "14"});
        const RunResult r = runWith(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir / "g.png");
    };
    // The default instance as the renderer draws it is the library's frame;
    // another instance is another frame.
    const std::string library = frame({});
    EXPECT_TRUE(frame({"-var", "wght=400"}) == library);
    EXPECT_TRUE(frame({"-var", "wght=900"}) != library);
}

// -info's instances: are fvar's, named as fontTools reads their names; a
// waterfall of them has a line each, and a face without them says so.
TEST(Instances, NamedInstancesListedAndDrawn) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"variable"}));
    const std::string inter = fontFile("variable");
    const RunResult names = runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "print(', '.join(f['name'].getDebugName(i.subfamilyNameID) for i in "
        "f['fvar'].instances))\n",
        {inter});
    ASSERT_EQ(names.status, 0) << names.err;
    const RunResult info = runWith({"-info", inter});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(factOf(info.out, "instances") + "\n", names.out);
    const RunResult none = runWith({"-info", SANS_FONT});
    EXPECT_EQ(factOf(none.out, "instances"), "none");
    // -index takes an instance in its upper bits, as fc-list prints it: the
    // first and the last are opened, one past them is refused.
    std::vector<std::string> each;
    for (size_t at = 0, next = 0; next != std::string::npos; at = next + 2) {
        next = names.out.find(", ", at);
        each.push_back(names.out.substr(
            at, next == std::string::npos ? names.out.size() - at - 1 : next - at));
    }
    for (const size_t k : {size_t{1}, each.size()}) {
        const RunResult one = runWith({"-info", "-index", std::to_string(k << 16), inter});
        EXPECT_EQ(factOf(one.out, "face 0"), "Inter " + each[k - 1]) << k;
    }
    const std::string past = std::to_string((each.size() + 1) << 16);
    const RunResult beyond = runWith({"-info", "-index", past, inter});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_EQ(beyond.err, "Couldn't load 18 pt font from " + inter + ": no face " + past +
                              " (face 0 has " + std::to_string(each.size()) +
                              " named instances)\n");
    TempDir dir;
    const RunResult ladder =
        runWith({"-waterfall", "-instances", "-o", dir / "i.png", inter, "12", "Hamburg"});
    ASSERT_EQ(ladder.status, 0) << ladder.err;
    const size_t count = std::count(names.out.begin(), names.out.end(), ',') + 1;
    EXPECT_EQ(static_cast<size_t>(std::count(ladder.out.begin(), ladder.out.end(), '\n')), count);
    // The caption names the face the instances are of, not the first of them.
    const DecodedImage ladderImage = readPng(dir / "i.png");
    ASSERT_EQ(ladderImage.error, "");
    InProcessFont lettering(inter.c_str(), 10);
    SDL_Surface* caption = TTF_RenderUTF8_Shaded(lettering.get(), "Inter, Inter.var.ttf",
                                                 {0, 0, 0, 0}, {255, 255, 255, 0});
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(findIn(ladderImage, shownInFrame(caption, {0, 0, 0, 0}, {255, 255, 255, 0}), 0),
              std::make_pair(4, 4));
    SDL_FreeSurface(caption);
    const RunResult flat = runWith({"-waterfall", "-instances", "-o", dir / "f.png", SANS_FONT});
    EXPECT_EQ(flat.status, 2);
    EXPECT_EQ(flat.err, "Couldn't draw the instances: the face has no named instances\n");
}

// A view's -autotext draws the face's own characters of every plane: a Linear
// B face's frame is the one drawn with the first 32 characters of the block
// where it has the most letters, numbers and punctuation (Unicode's own
// blocks and categories, read by Python), given as the text.
TEST(EveryPlane, AutoTextChoosesFromEveryPlane) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"linear b"}),
                    missingFile("/usr/share/unicode/Blocks.txt", "unicode-data"));
    const RunResult chosen = runFontTools(
        "import sys, re, unicodedata\n"
        "from fontTools.ttLib import TTFont\n"
        "codes = sorted(TTFont(sys.argv[1]).getBestCmap())\n"
        "blocks = [(int(a, 16), int(b, 16)) for a, b in re.findall(\n"
        "    r'^([0-9A-F]+)\\.\\.([0-9A-F]+);', open(sys.argv[2]).read(), re.M)]\n"
        "text = lambda c: unicodedata.category(chr(c))[0] in 'LNP'\n"
        "best = max(blocks, key=lambda b: (sum(1 for c in codes if b[0] <= c <= b[1] and text(c)), "
        "-b[0]))\n"
        "print(''.join(chr(c) for c in codes if best[0] <= c <= best[1] and text(c))[:32])\n",
        {fontFile("linear b"), "/usr/share/unicode/Blocks.txt"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    const std::string text = chosen.out.substr(0, chosen.out.size() - 1);
    TempDir dir;
    const RunResult automatic =
        runWith({"-waterfall", "-autotext", "-o", dir / "a.png", fontFile("linear b"), "12"});
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    const RunResult given =
        runWith({"-waterfall", "-utf8", "-o", dir / "g.png", fontFile("linear b"), "12", text});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_TRUE(readFile(dir / "a.png") == readFile(dir / "g.png"));
}

// Damaged and crafted fonts through the renderer's paths: a glyph far
// outside its box, a broken fvar, a broken GSUB. Each run ends by itself
// with 0 or a status and a message, never a signal (the sanitizer build
// runs the same).
TEST(BeyondLibrary, DamagedFontsThroughTheRenderer) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"variable", "devanagari"}));
    TempDir dir;
    const std::string far = dir / "far.ttf";
    ASSERT_EQ(makeCraftedFont(CraftedDamage::GlyphFarOutsideItsBox, far).status, 0);
    const RunResult broke = runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "for a in f['fvar'].axes: a.minValue, a.maxValue = a.maxValue, a.minValue\n"
        "for i in f['fvar'].instances: i.coordinates = {k: 1e4 for k in i.coordinates}\n"
        "f.save(sys.argv[2])\n"
        "data = bytearray(open(sys.argv[3], 'rb').read())\n"
        "g = TTFont(sys.argv[3])\n"
        "off = g.reader.tables['GSUB'].offset\n"
        "for k in range(10, 400, 7): data[off + k] = 0xFF\n"
        "open(sys.argv[4], 'wb').write(data)\n",
        {fontFile("variable"), dir / "fvar.ttf", fontFile("devanagari"), dir / "gsub.ttf"});
    ASSERT_EQ(broke.status, 0) << broke.err;
    const std::vector<std::vector<std::string>> runs = {
        {"-waterfall", "-shape", "-utf8", far, "36", "abc"},
        {"-grid", "glyphs", far, "24"},
        {"-grid", "U+0061", "-var", "wght=1", far},
        {"-waterfall", "-instances", dir / "fvar.ttf", "18"},
        {"-waterfall", "-var", "wght=500", dir / "fvar.ttf", "18"},
        {"-info", "-shape", "-utf8", dir / "gsub.ttf", "18", kDevanagari},
        {"-waterfall", "-shape", "-utf8", dir / "gsub.ttf", "18", kDevanagari},
        {"-grid", "glyphs", "-names", dir / "gsub.ttf", "12"},
    };
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        if (args[0] != "-info") args.insert(args.begin(), {"-o", dir / "out.png"});
        const RunResult r = runWith(args);
        EXPECT_NE(r.status, -1) << "hung or signalled: " << r.err;
        EXPECT_TRUE(r.status == 0 || r.status == 2) << r.status << " " << r.err;
        if (r.status != 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

}  // namespace
