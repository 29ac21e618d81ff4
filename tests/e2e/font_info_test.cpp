// -info's facts, held to references nobody here wrote: FreeType's ftdump for
// the faces' names, fontTools' best cmap for the characters, the preview's own
// report line for the height, Unicode's data files for the block table.
#include "font_info.h"
#include "fixtures.h"
#include "test_fonts.h"
#include "text_encoding.h"
#include "unicode_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;
const std::string kCollection = fontFile("collection");

// One of each kind: a collection, PCF, Type 1, OTB, TrueType, OpenType/CFF, a
// variable font; sfnt: TrueType or OpenType, whose cmap fontTools reads.
struct InfoFont {
    std::string name;
    bool sfnt;
};
const std::vector<InfoFont> kFonts = {{"sans", true},    {"collection", true}, {"pcf", false},
                                      {"type 1", false}, {"terminus", false},  {"otf", true},
                                      {"variable", true}};

std::string missingInfoFonts() {
    std::vector<std::string> names;
    for (const InfoFont& f : kFonts) names.push_back(f.name);
    return missingFonts(names);
}

using Facts = std::vector<std::pair<std::string, std::string>>;

Facts factsOf(const std::string& out) {
    Facts facts;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        facts.emplace_back(line.substr(0, colon),
                           colon == std::string::npos ? "<no colon>" : line.substr(colon + 2));
    }
    return facts;
}

std::string fact(const Facts& facts, const std::string& key) {
    for (const auto& [k, v] : facts)
        if (k == key) return v;
    return "<no " + key + ">";
}

RunResult info(std::vector<std::string> args) {
    args.insert(args.begin(), "-info");
    return runToEnd(fontglanceRun(std::move(args), ""));
}

// ftdump's family and style of each face, in face order.
std::vector<std::pair<std::string, std::string>> ftdumpNames(const std::string& path) {
    const RunResult r = runCommand({"/usr/bin/ftdump", path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<std::string, std::string>> faces;
    const std::regex field("^ *(family|style): *(.*)$");
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.find("Face number:") != std::string::npos) faces.emplace_back();
        if (!faces.empty() && std::regex_match(line, m, field))
            (m[1] == "family" ? faces.back().first : faces.back().second) = m[2];
    }
    return faces;
}

TEST(FontInfo, FacesAndNamesAreFreeTypesOwn) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/ftdump", "freetype2-demos"), missingInfoFonts());
    for (const InfoFont& font : kFonts) {
        const std::string path = fontFile(font.name);
        SCOPED_TRACE(path);
        const auto names = ftdumpNames(path);
        ASSERT_FALSE(names.empty());
        const RunResult whole = info({path});
        ASSERT_EQ(whole.status, 0) << whole.err;
        EXPECT_EQ(whole.err, "");
        const Facts facts = factsOf(whole.out);
        EXPECT_EQ(fact(facts, "file"), path);
        EXPECT_EQ(fact(facts, "faces"), std::to_string(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& [family, style] = names[i];
            EXPECT_EQ(fact(facts, "face " + std::to_string(i)), family + " " + style);
            const Facts face = factsOf(info({"-index", std::to_string(i), path}).out);
            EXPECT_EQ(fact(face, "index"), std::to_string(i));
            EXPECT_EQ(fact(face, "family"), family);
            EXPECT_EQ(fact(face, "style"), style);
        }
    }
}

TEST(FontInfo, CoverageAndMissingCharactersAreTheBestCmaps) {
    SKIP_IF_MISSING(whyNoFontTools(), missingInfoFonts());
    // Latin, Latin-1, a euro sign, a check mark, a CJK ideograph, Devanagari
    // and a repeat, in UTF-8.
    const std::string text =
        "A\xc3\xa9\xe2\x82\xac\xe2\x9c\x93\xe5\xad\x97\xe0\xa4\x95\xc3\xa9"
        "A";
    const std::vector<unsigned> characters = {'A', 0xE9, 0x20AC, 0x2713, 0x5B57, 0x0915, 0xE9, 'A'};
    std::vector<std::pair<std::string, int>> faces;
    for (const InfoFont& f : kFonts)
        if (f.sfnt) faces.emplace_back(fontFile(f.name), 0);
    faces.emplace_back(kCollection, 1);
    for (const auto& [path, face] : faces) {
        SCOPED_TRACE(path + ":" + std::to_string(face));
        const std::vector<char32_t> codes = bestCmapCodes(path, face);
        ASSERT_FALSE(codes.empty());
        const RunResult r = info({"-utf8", "-index", std::to_string(face), path, "18", text});
        ASSERT_EQ(r.status, 0) << r.err;
        const Facts facts = factsOf(r.out);
        EXPECT_EQ(fact(facts, "characters"), std::to_string(codes.size()));
        const std::vector<char32_t>& provided = codes;
        auto has = [&provided](char32_t code) {
            return std::binary_search(provided.begin(), provided.end(), code);
        };
        Facts blocks;
        for (const UnicodeBlock& b : unicodeBlocks()) {
            if (b.first > 0xFFFF) break;  // the plane above is another test's
            int count = 0;
            for (char32_t code = b.first; code <= b.last; ++code)
                count += has(code) && isAssigned(code);
            if (count > 0)
                blocks.emplace_back(std::string("block ") + b.name,
                                    std::to_string(count) + " of " + std::to_string(b.assigned));
        }
        Facts listed;
        for (const auto& f : facts)
            for (const UnicodeBlock& b : unicodeBlocks())
                if (b.last <= 0xFFFF && f.first == std::string("block ") + b.name)
                    listed.push_back(f);
        EXPECT_EQ(listed, blocks);
        std::string missing;
        for (size_t i = 0; i < characters.size(); ++i) {
            const unsigned ch = characters[i];
            bool seen = false;
            for (size_t j = 0; j < i; ++j) seen = seen || characters[j] == ch;
            if (has(ch) || seen) continue;
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", ch);
            missing += (missing.empty() ? "" : " ") + std::string(code);
        }
        EXPECT_EQ(fact(facts, "text"), "8 characters");
        EXPECT_EQ(fact(facts, "missing"), missing.empty() ? "none" : missing);
    }
}

// The block lines of codes (sorted), and the block lines -info printed for
// the blocks of the planes above U+FFFF or of the one up to it.
Facts blockLines(const std::vector<char32_t>& codes) {
    Facts blocks;
    for (const BlockCoverage& c : blockCoverage(codes))
        blocks.emplace_back(
            std::string("block ") + c.block->name,
            std::to_string(c.provided) + " of " + std::to_string(c.block->assigned));
    return blocks;
}

Facts printedBlockLines(const Facts& facts, bool aboveFfff) {
    Facts listed;
    for (const auto& [key, value] : facts)
        for (const UnicodeBlock& b : unicodeBlocks())
            if ((b.first > 0xFFFF) == aboveFfff && key == std::string("block ") + b.name)
                listed.emplace_back(key, value);
    return listed;
}

// The library's own reading of a face at a size: what -info's counts and
// metrics must equal, for maps that differ from FreeType's default too (a
// non-Unicode PCF, TeX fonts' symbol and Macintosh maps).
TEST(FontInfo, CountsAndMetricsAreTheLibrarysOwnReadings) {
    std::vector<std::pair<std::string, long>> faces;
    std::vector<std::string> names;
    for (const TestFont& f : testFonts()) names.push_back(f.name);
    SKIP_IF_MISSING(missingFonts(names));
    for (const TestFont& f : testFonts()) faces.emplace_back(f.path, 0);
    faces.emplace_back(kCollection, 1);
    for (const auto& [path, index] : faces) {
        SCOPED_TRACE(path + ":" + std::to_string(index));
        const int size = 24;
        const InProcessFont open(path.c_str(), size, index);
        TTF_Font* font = open.get();
        std::vector<char32_t> provided;
        for (unsigned code = 0; code <= 0xFFFF; ++code)
            if (TTF_GlyphIsProvided(font, static_cast<Uint16>(code))) provided.push_back(code);
        const RunResult r = info({"-index", std::to_string(index), path, std::to_string(size)});
        ASSERT_EQ(r.status, 0) << r.err;
        const Facts facts = factsOf(r.out);
        EXPECT_EQ(fact(facts, "characters"), std::to_string(provided.size()));
        EXPECT_EQ(printedBlockLines(facts, false), blockLines(provided));
        EXPECT_EQ(fact(facts, "family"), oneLine(TTF_FontFaceFamilyName(font)));
        EXPECT_EQ(fact(facts, "style"), oneLine(TTF_FontFaceStyleName(font)));
        EXPECT_EQ(fact(facts, "face " + std::to_string(index)),
                  fact(facts, "family") + " " + fact(facts, "style"));
        EXPECT_EQ(fact(facts, "fixed width"), TTF_FontFaceIsFixedWidth(font) > 0 ? "yes" : "no");
        EXPECT_EQ(fact(facts, "ascent"), std::to_string(TTF_FontAscent(font)));
        EXPECT_EQ(fact(facts, "descent"), std::to_string(TTF_FontDescent(font)));
        EXPECT_EQ(fact(facts, "line skip"), std::to_string(TTF_FontLineSkip(font)));
    }
}

// The values as a field of ftdump's output shows them; "none" where it shows none.
std::string ftdumpField(const std::string& out, const std::string& field) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("\n *" + field + ": *([^\n]*)"))) return "none";
    return m[1] == "UNAVAILABLE" ? "none" : m[1].str();
}

// Each strike's height and its pixels per em, the size a designer names it
// by, as ftdump's height and y_ppem rounded: fonts where they differ (a
// 16-pixel strike of 24 ppem, colour emoji's 128 of 109) and where they do
// not (terminus).
TEST(FontInfo, BitmapSizesAndPpemAreFtdumpsHeightAndYPpem) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/ftdump", "freetype2-demos"),
                    missingFonts({"sans", "pcf", "terminus", "small kana", "colour emoji"}));
    for (const char* name : {"sans", "pcf", "terminus", "small kana", "colour emoji"}) {
        const std::string path = fontFile(name);
        SCOPED_TRACE(path);
        const std::string dump = runCommand({"/usr/bin/ftdump", path}).out;
        std::string ppems;
        const std::regex ppem("\n *size [0-9.]+, x_ppem [0-9.]+, y_ppem ([0-9.]+)");
        for (std::sregex_iterator m(dump.begin(), dump.end(), ppem), end; m != end; ++m)
            ppems += (ppems.empty() ? "" : " ") + std::to_string(std::lround(std::stod((*m)[1])));
        std::string heights;
        const std::regex strike("\n *[0-9]+: height ([0-9]+), width");
        for (std::sregex_iterator m(dump.begin(), dump.end(), strike), end; m != end; ++m)
            heights += (heights.empty() ? "" : " ") + (*m)[1].str();
        const Facts facts = factsOf(info({path}).out);
        EXPECT_EQ(fact(facts, "bitmap ppem"), ppems.empty() ? "none" : ppems);
        EXPECT_EQ(fact(facts, "bitmap sizes"), heights.empty() ? "none" : heights);
    }
}

// The new keys as tools nobody here wrote read them: ftdump (PostScript name,
// revision, glyph count, EM size, fixed sizes), fc-query (fontformat) and
// fontTools (the fvar axes).
TEST(FontInfo, FaceFactsAreFtdumpsFcQuerysAndFontToolsReadings) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/ftdump", "freetype2-demos"),
                    missingCommand("/usr/bin/fc-query", "fontconfig"), whyNoFontTools(),
                    missingInfoFonts());
    for (const char* name : {"sans", "pcf", "type 1", "otf", "variable", "terminus"}) {
        const std::string path = fontFile(name);
        SCOPED_TRACE(path);
        const std::string dump = runCommand({"/usr/bin/ftdump", path}).out;
        const Facts facts = factsOf(info({path}).out);
        EXPECT_EQ(fact(facts, "postscript name"), ftdumpField(dump, "postscript"));
        EXPECT_EQ(fact(facts, "revision"), ftdumpField(dump, "revision"));
        EXPECT_EQ(fact(facts, "glyphs"), ftdumpField(dump, "glyph count"));
        EXPECT_EQ(fact(facts, "units per em"), ftdumpField(dump, "EM size"));
        std::string sizes;
        const std::regex strike("\n *[0-9]+: height ([0-9]+), width");
        for (std::sregex_iterator m(dump.begin(), dump.end(), strike), end; m != end; ++m)
            sizes += (sizes.empty() ? "" : " ") + (*m)[1].str();
        EXPECT_EQ(fact(facts, "bitmap sizes"), sizes.empty() ? "none" : sizes);
        const std::string format =
            runCommand({"/usr/bin/fc-query", "-i", "0", "-f", "%{fontformat}", path}).out;
        EXPECT_EQ(fact(facts, "format"), format);
        const RunResult axes = runFontTools(
            "import sys\n"
            "from fontTools.ttLib import TTFont\n"
            "def n(v):\n"
            "    return str(int(v)) if v == int(v) else ('%.3f' % v).rstrip('0').rstrip('.')\n"
            "try:\n"
            "    font = TTFont(sys.argv[1])\n"
            "except Exception:\n"
            "    print('none'); sys.exit(0)\n"
            "if 'fvar' not in font: print('none'); sys.exit(0)\n"
            "print(', '.join('%s %s %s %s' % (a.axisTag, n(a.minValue), n(a.defaultValue),\n"
            "                 n(a.maxValue)) for a in font['fvar'].axes))\n",
            {path});
        ASSERT_EQ(axes.status, 0) << axes.err;
        EXPECT_EQ(fact(facts, "axes") + "\n", axes.out);
    }
}

// Above U+FFFF: the count and the blocks of every plane are fontTools' best cmap's.
TEST(FontInfo, CharactersAboveFfffAndTheirBlocksAreTheBestCmaps) {
    SKIP_IF_MISSING(whyNoFontTools(), missingInfoFonts());
    for (const char* name : {"sans", "otf", "variable"}) {
        const std::string path = fontFile(name);
        SCOPED_TRACE(path);
        const std::vector<char32_t> codes = bestCmapCodes(path, 0, true);
        const Facts facts = factsOf(info({path}).out);
        EXPECT_EQ(fact(facts, "characters above U+FFFF"), std::to_string(codes.size()));
        EXPECT_EQ(printedBlockLines(facts, true), blockLines(codes));
    }
    EXPECT_FALSE(bestCmapCodes(fontFile("sans"), 0, true).empty());  // the test has teeth
}

// The plane's last codes: a map of U+FFFF (unassigned, as U+FFFE is) counts it
// among the characters, and in no block; U+FFFD, assigned, counts in Specials.
TEST(FontInfo, LastCodesOfThePlaneCountAsCharactersAndAssignedOnesInBlocks) {
    SKIP_IF_MISSING(whyNoFontTools());
    TempDir dir;
    const std::string path = dir / "last.ttf";
    const RunResult made = runFontTools(
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "names = ['.notdef', 'A', 'rep', 'nonchar', 'last']\n"
        "fb = FontBuilder(1000, isTTF=True)\n"
        "fb.setupGlyphOrder(names)\n"
        "fb.setupCharacterMap({0x41: 'A', 0xFFFD: 'rep', 0xFFFE: 'nonchar', 0xFFFF: 'last'})\n"
        "fb.setupGlyf({n: TTGlyphPen(None).glyph() for n in names})\n"
        "fb.setupHorizontalMetrics({n: (500, 0) for n in names})\n"
        "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
        "fb.setupNameTable({'familyName': 'Last', 'styleName': 'Regular'})\n"
        "fb.setupOS2()\n"
        "fb.setupPost()\n"
        "fb.save(sys.argv[1])\n",
        {path});
    ASSERT_EQ(made.status, 0) << made.err;
    // The text: U+FFFF and U+FFFD through -utf8, and U+FFFC, which it lacks.
    const RunResult r = info({"-utf8", path, "18", "\xef\xbf\xbf\xef\xbf\xbd\xef\xbf\xbc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Facts facts = factsOf(r.out);
    EXPECT_EQ(fact(facts, "characters"), "4");
    EXPECT_EQ(fact(facts, "characters above U+FFFF"), "0");
    EXPECT_EQ(printedBlockLines(facts, false),
              (Facts{{"block Basic Latin", "1 of 128"}, {"block Specials", "1 of 5"}}));
    EXPECT_EQ(fact(facts, "missing"), "U+FFFC");
}

// Every plane to its last code, U+10FFFF, and a face whose only map above
// U+FFFF is format 13 (platform 0, encoding 6, many codes to one glyph): the
// counts and blocks above U+FFFF are fontTools' best cmap's.
TEST(FontInfo, PlanesToTheirLastCodeAndAFormat13MapAreRead) {
    SKIP_IF_MISSING(whyNoFontTools());
    TempDir dir;
    const std::string top = dir / "top.ttf", many = dir / "many.ttf";
    const RunResult made = runFontTools(
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "from fontTools.ttLib.tables._c_m_a_p import CmapSubtable\n"
        "def build(path, codes, format13):\n"
        "    names = ['.notdef', 'A', 'B']\n"
        "    fb = FontBuilder(1000, isTTF=True)\n"
        "    fb.setupGlyphOrder(names)\n"
        "    fb.setupCharacterMap(codes if not format13 else {0x41: 'A'})\n"
        "    if format13:\n"
        "        t = CmapSubtable.newSubtable(13)\n"
        "        t.platformID, t.platEncID, t.language = 0, 6, 0\n"
        "        t.cmap = codes\n"
        "        fb.font['cmap'].tables.append(t)\n"
        "    fb.setupGlyf({n: TTGlyphPen(None).glyph() for n in names})\n"
        "    fb.setupHorizontalMetrics({n: (500, 0) for n in names})\n"
        "    fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
        "    fb.setupNameTable({'familyName': 'Planes', 'styleName': 'Regular'})\n"
        "    fb.setupOS2()\n"
        "    fb.setupPost()\n"
        "    fb.save(path)\n"
        "build(sys.argv[1], {0x41: 'A', 0x10000: 'B', 0x10FFFD: 'B', 0x10FFFE: 'B', 0x10FFFF: 'B'},"
        " False)\n"
        "build(sys.argv[2], {c: 'B' for c in list(range(0x1F600, 0x1F650)) + [0x10000]}, True)\n",
        {top, many});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const std::string& path : {top, many}) {
        SCOPED_TRACE(path);
        const std::vector<char32_t> codes = bestCmapCodes(path, 0, true);
        ASSERT_FALSE(codes.empty());
        const Facts facts = factsOf(info({path}).out);
        EXPECT_EQ(fact(facts, "characters above U+FFFF"), std::to_string(codes.size()));
        EXPECT_EQ(printedBlockLines(facts, true), blockLines(codes));
    }
    EXPECT_EQ(bestCmapCodes(top, 0, true).back(), 0x10FFFFu);  // the walk's last code
}

// U+1D538 and U+1F600, as UTF-8 and as surrogate pairs through -unicode: one
// character each, missing from a face that lacks them, drawable (by the
// views) from one that has them.
TEST(FontInfo, TextAboveFfffIsCountedAsCharacters) {
    SKIP_IF_MISSING(missingInfoFonts());
    const std::string text = "A\xf0\x9d\x94\xb8\xf0\x9f\x98\x80\xf0\x9d\x94\xb8";
    struct Case {
        std::string encoding, font, missing, notDrawable;
    };
    for (const Case& c :
         {Case{"-utf8", "sans", "none", "none"}, Case{"-unicode", "sans", "none", "none"},
          Case{"-utf8", "otf", "U+1D538 U+1F600", "none"},
          Case{"-unicode", "otf", "U+1D538 U+1F600", "none"}}) {
        SCOPED_TRACE(c.encoding + " " + c.font);
        ChildProcess::Options run =
            fontglanceRun({"-info", c.encoding, fontFile(c.font), "18", text}, "");
        run.env["LC_ALL"] = "C.UTF-8";
        const RunResult r = runToEnd(run);
        ASSERT_EQ(r.status, 0) << r.err;
        const Facts facts = factsOf(r.out);
        EXPECT_EQ(fact(facts, "text"), "4 characters");
        EXPECT_EQ(fact(facts, "missing"), c.missing);
        EXPECT_EQ(fact(facts, "not drawable"), c.notDrawable);
    }
    // A preview still refuses what the library cannot draw.
    TempDir dir;
    const RunResult image =
        Dump(dir, {"-utf8", fontFile("sans"), "18", text}).making({"-o", "x.png"}).run();
    EXPECT_EQ(image.status, 1);
    EXPECT_EQ(image.err, "Couldn't read text as UTF-8\n");
}

// The file is read once and each face opened once by each library; FreeType's
// face and library are released after the font and before the font library
// stops. A face that FreeType refuses ends the run with nothing printed.
TEST(FontInfo, ReadsTheFileOnceAndReleasesFreeTypeBeforeTheFontLibrary) {
    SKIP_IF_MISSING(missingFonts({"collection"}));
    TempDir dir;
    const RunResult r = Dump(dir, {kCollection}).making({"-info"}).logging(dir / "calls.log").run();
    ASSERT_EQ(r.status, 0) << r.err;
    // The other face named by FreeType over the same mapping.
    EXPECT_EQ(readLines(dir / "calls.log"),
              (std::vector<std::string>{
                  "SDL_Init", "TTF_Init", "TTF_OpenFontIndexRW", "FT_Init_FreeType",
                  "FT_New_Memory_Face", "FT_New_Memory_Face", "FT_Done_Face", "TTF_CloseFont",
                  "FT_Done_Face", "FT_Done_FreeType", "TTF_Quit", "SDL_Quit"}));
    // Where FreeType cannot open it, the font library does, with the same line.
    const RunResult fallback = Dump(dir, {kCollection})
                                   .making({"-info"})
                                   .failing("FT_New_Memory_Face:2")
                                   .logging(dir / "fallback.log")
                                   .run();
    EXPECT_EQ(fallback.status, 0) << fallback.err;
    EXPECT_EQ(fallback.out, r.out);
    EXPECT_EQ(
        readLines(dir / "fallback.log"),
        (std::vector<std::string>{"SDL_Init", "TTF_Init", "TTF_OpenFontIndexRW", "FT_Init_FreeType",
                                  "FT_New_Memory_Face", "FT_New_Memory_Face", "TTF_OpenFontIndexRW",
                                  "TTF_CloseFont", "TTF_CloseFont", "FT_Done_Face",
                                  "FT_Done_FreeType", "TTF_Quit", "SDL_Quit"}));
    const RunResult refused = Dump(dir, {kFont})
                                  .making({"-info"})
                                  .failing("FT_New_Memory_Face")
                                  .logging(dir / "refused.log")
                                  .run();
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Couldn't read the font's facts from " + kFont + ": FreeType error 2\n");
    EXPECT_EQ(readLines(dir / "refused.log"),
              (std::vector<std::string>{"SDL_Init", "TTF_Init", "TTF_OpenFontIndexRW",
                                        "FT_Init_FreeType", "FT_New_Memory_Face", "TTF_CloseFont",
                                        "FT_Done_FreeType", "TTF_Quit", "SDL_Quit"}));
}

// A Ctrl-C while the character maps are walked ends the run by the signal,
// with nothing half said.
TEST(FontInfo, SignalDuringTheCoverageEndsTheRunWithNothingPrinted) {
    TempDir dir;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ChildProcess app(Dump(dir, {kFont})
                             .making({"-info"})
                             .raising("FT_Get_Next_Char:1000", signal)
                             .options());
        app.wait(std::chrono::seconds(60));
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), signal);
        EXPECT_EQ(app.out(), "");
    }
}

// The file is mapped, not copied: one cut short by another program while the
// libraries read it ends the run with a line saying so and status 2, for
// -info and for an outlined image alike, and nothing printed on standard output.
TEST(FontInfo, FileCutShortWhileReadIsReported) {
    TempDir dir;
    const std::string font = dir / "font\n.ttf";
    for (const std::vector<std::string>& making :
         {std::vector<std::string>{"-info"}, {"-outline", "2", "-o", "x.png"}}) {
        SCOPED_TRACE(::testing::PrintToString(making));
        writeFile(font, readFile(kFont));
        ChildProcess app(Dump(dir, {font}).making(making).with("FAULT_TRUNCATE", font).options());
        EXPECT_EQ(app.wait(std::chrono::seconds(60)), 2);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.err(), "Couldn't read " + dir / "font?.ttf" +
                                 ": the file was cut short while it was read\n");
        EXPECT_EQ(app.out(), "");
    }
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"font\n.ttf"});
}

// The height is the report line's font height, at the same size and options.
TEST(FontInfo, HeightIsTheReportLinesAtTheSameSizeAndOptions) {
    SKIP_IF_MISSING(missingInfoFonts());
    const std::vector<std::vector<std::string>> cases = {
        {kFont},
        {"-b", "-i", kFont, "24"},
        {"-outline", "3", "-hintmono", kFont, "72"},
        {"-index", "1", kCollection, "30"},
        {fontFile("pcf"), "1"},
    };
    TempDir dir;
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Facts facts = factsOf(info(args).out);
        const RunResult image = Dump(dir, args).making({"-o", "x.png"}).run();
        ASSERT_EQ(image.status, 0) << image.err;
        EXPECT_EQ(image.out.substr(0, image.out.find(" big,")),
                  "Font is generally " + fact(facts, "height"));
    }
}

TEST(FontInfo, FailuresAreTheDumpsAndThePreviewsAndPrintNothing) {
    TempDir dir;
    const std::string none = dir / "none.ttf";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{none}, 2, "Couldn't load 18 pt font from " + none + ": Couldn't open " + none},
        {{"-index", "4", kFont},
         2,
         "Couldn't load 18 pt font from " + kFont + ": no face 4 (the file holds 1)"},
        {{kFont, "70000"},
         2,
         "Couldn't load 70000 pt font from " + kFont + ": point size must be 1 to 65535"},
        {{"-utf8", kFont, "18", "caf\xc3"}, 1, "Couldn't read text as UTF-8"},
        {{"-unicode", kFont, "18", std::string(1100, 'x')},
         1,
         "Couldn't use iconv: Argument list too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult r = info(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
    for (const LostOutput& lost : kLostOutputs) {
        SCOPED_TRACE(lost.error);
        const RunResult r = runToEnd(losingOutput(fontglanceRun({"-info", kFont}, ""), lost));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("Couldn't write to standard output: ") + lost.error + "\n");
    }
}

// A font's names are the font maker's text: control characters in them would
// break the one-fact-a-line output, or reach the terminal.
TEST(FontInfo, ControlCharactersInNamesShowAsQuestionMarks) {
    SKIP_IF_MISSING(whyNoFontTools());
    TempDir dir;
    const RunResult made = runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "font = TTFont(sys.argv[1])\n"
        "for record in font['name'].names:\n"
        "    if record.nameID in (1, 2, 16, 17):\n"
        "        record.string = 'Evil\\nface: 9\\x1b[2J' if record.nameID in (1, 16) else "
        "'B\\rold'\n"
        "font.save(sys.argv[2])\n",
        {kFont, dir / "evil.ttf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const RunResult r = info({dir / "evil.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Facts facts = factsOf(r.out);
    EXPECT_EQ(fact(facts, "family"), "Evil?face: 9?[2J");
    EXPECT_EQ(fact(facts, "style"), "B?old");
    EXPECT_EQ(fact(facts, "face 0"), "Evil?face: 9?[2J B?old");
    EXPECT_EQ(fact(facts, "faces"), "1");
}

// A bitmap font's names are bytes of any kind: C1 controls and bytes that are
// not UTF-8 are as unsafe as an escape.
TEST(FontInfo, BitmapFontNamesWithC1AndBytesOutsideUtf8ShowAsQuestionMarks) {
    TempDir dir;
    writeFile(dir / "evil.bdf",
              "STARTFONT 2.1\nFONT -evil-x-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
              "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 3\n"
              "FAMILY_NAME \"Evil\x1b[2J\xc2\x9b"
              "31m\xff!\"\nWEIGHT_NAME \"Medium\"\n"
              "CHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nCHARS 1\n"
              "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
              "18\n24\n42\n42\n7E\n42\n42\n00\nENDCHAR\nENDFONT\n");
    const RunResult r = info({dir / "evil.bdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fact(factsOf(r.out), "family"), "Evil?[2J?31m?!");
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
    EXPECT_EQ(r.out.find('\xff'), std::string::npos);
}

// The keys, in their order, as README and the man page list them.
TEST(FontInfo, KeysAreTheDocumentedOnesInOrder) {
    SKIP_IF_MISSING(missingFonts({"collection"}));
    // -shape adds its key: every key is printed.
    const RunResult r = info({"-shape", "-utf8", kCollection, "18", "A\xe2\x82\xac"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> keys;
    for (const auto& [key, value] : factsOf(r.out)) {
        const std::string shown =
            std::regex_replace(std::regex_replace(key, std::regex("^face [0-9]+$"), "face <n>"),
                               std::regex("^block .*"), "block <name>");
        if (keys.empty() || keys.back() != shown) keys.push_back(shown);
    }
    std::vector<std::string> listed;
    for (const InfoKey& key : infoKeys()) listed.push_back(key.name);
    EXPECT_EQ(keys, listed);
    // README's table of keys, row by row, the keys of a row joined by ", ".
    const std::string readme = readFile(SOURCE_DIR "/README.md");
    const size_t table = readme.find("| `file` |");
    ASSERT_NE(table, std::string::npos);
    std::vector<std::string> inReadme;
    std::istringstream rows(readme.substr(table, readme.find("\n\n", table) - table));
    for (std::string row; std::getline(rows, row);) {
        const std::string cell = row.substr(2, row.find(" |", 2) - 2);
        const std::regex code("`([^`]*)`");
        for (std::sregex_iterator m(cell.begin(), cell.end(), code), end; m != end; ++m)
            inReadme.push_back((*m)[1]);
    }
    EXPECT_EQ(inReadme, keys) << "README's table of keys";
    // The man page's entries, in the section's order: ".B key" or ".BR a \", \" b".
    const std::string page = readFile(MAN_PAGE);
    const size_t section = page.find(".SH FONT FACTS");
    ASSERT_NE(section, std::string::npos);
    const std::string man = page.substr(section, page.find("\n.SH", section + 1) - section);
    std::vector<std::string> inMan;
    const std::regex entry("\\n\\.TP\\n\\.BR? ([^\\n]*)");
    // A quoted word, or words with single spaces between them.
    const std::regex word("\"([^\"]+)\"|([^\" ]+(?: [^\" ]+)*)");
    for (std::sregex_iterator m(man.begin(), man.end(), entry), end; m != end; ++m) {
        std::string line = std::regex_replace((*m)[1].str(), std::regex("\\\\fI(\\w+)"), "<$1>");
        line = std::regex_replace(line, std::regex("\\\\fR"), "");
        for (std::sregex_iterator k(line.begin(), line.end(), word), none; k != none; ++k) {
            const std::string key = (*k)[1].matched ? (*k)[1].str() : (*k)[2].str();
            if (key != ", ") inMan.push_back(key);
        }
    }
    EXPECT_EQ(inMan, keys) << "the man page's FONT FACTS";
}

// The block table is what Unicode's own files say, where they are installed.
TEST(UnicodeBlocks, TableIsUnicodesOwnData) {
    SKIP_IF_MISSING(missingFile("/usr/share/unicode/Blocks.txt", "unicode-data"),
                    missingCommand("/usr/bin/python3", "python3"));
    const RunResult r = runCommand({"/usr/bin/python3", SOURCE_DIR "/scripts/unicode-blocks"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == readFile(SOURCE_DIR "/src/unicode_blocks.inc"))
        << "src/unicode_blocks.inc differs from scripts/unicode-blocks' output";
}

}  // namespace
