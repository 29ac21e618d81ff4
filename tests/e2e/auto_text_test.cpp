// -autotext: a face that lacks characters of the text shows 32 of its own
// letters instead, in every run that draws or counts the text; a face that
// has them all keeps the text.
#include "fixtures.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// A face of Cyrillic's capital and small letters alone, each glyph a box.
const char* const kCyrillicFont = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()

codes = list(range(0x0410, 0x0450))
names = [".notdef"] + ["uni%04X" % c for c in codes]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({c: "uni%04X" % c for c in codes})
fb.setupGlyf({n: box() for n in names})
fb.setupHorizontalMetrics({n: (600, 100) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Cyrillic Only", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";

std::string fact(const std::string& out, const std::string& key) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return "<no " + key + ">";
}

TEST(AutoText, FaceWithoutTheTextsLettersShowsItsOwnAndOneWithThemKeepsIt) {
    SKIP_IF_MISSING(whyNoFontTools());
    TempDir dir;
    const std::string cyrillic = dir / "cyrillic.ttf";
    const RunResult made = runFontTools(kCyrillicFont, {cyrillic});
    ASSERT_EQ(made.status, 0) << made.err;
    // The default sentence and a given text, in Latin-1 and UTF-8.
    for (const std::vector<std::string>& text : {std::vector<std::string>{},
                                                 {"18", "Hello"},
                                                 {"-utf8", "18", "Gr\\xc3\\xbc\\xc3\\x9fe"}}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        std::vector<std::string> args = {"-info", "-autotext"};
        std::vector<std::string> rest = text;
        const bool utf8 = !rest.empty() && rest[0] == "-utf8";
        if (utf8) args.push_back("-utf8"), rest.erase(rest.begin());
        args.push_back(cyrillic);
        args.insert(args.end(), rest.begin(), rest.end());
        const RunResult own = runToEnd(fontglanceRun(args, ""));
        ASSERT_EQ(own.status, 0) << own.err;
        EXPECT_EQ(fact(own.out, "text"), "32 characters");
        EXPECT_EQ(fact(own.out, "missing"), "none");
        // DejaVu has every character of these: the text stays.
        args[args.size() - rest.size() - 1] = kFont;
        const RunResult kept = runToEnd(fontglanceRun(args, ""));
        std::vector<std::string> without = args;
        without.erase(without.begin() + 1);
        EXPECT_EQ(kept.out, runToEnd(fontglanceRun(without, "")).out);
    }
    // Drawn: the report line is that of the face's first 32 Cyrillic letters.
    InProcessFont font(cyrillic.c_str(), 24);
    std::vector<Uint16> letters;
    for (Uint16 c = 0x0410; c < 0x0430; ++c) letters.push_back(c);
    letters.push_back(0);
    SDL_Surface* image =
        TTF_RenderUNICODE_Shaded(font.get(), letters.data(), {0, 0, 0, 0}, {255, 255, 255, 0});
    ASSERT_NE(image, nullptr);
    const std::string line = reportLine(font.get(), image);
    SDL_FreeSurface(image);
    const RunResult drawn =
        Dump(dir, {"-autotext", cyrillic, "24", "Hello"}).making({"-o", "x.png"}).run();
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, line);
    const RunResult ladder = Dump(dir, {"-waterfall", "-autotext", cyrillic, "24", "Hello"})
                                 .making({"-o", "w.png"})
                                 .run();
    EXPECT_EQ(ladder.status, 0) << ladder.err;
    EXPECT_NE(ladder.out.find(line), std::string::npos) << ladder.out;
}

// Faces made for the choice: an icon font whose first five icons are blank,
// an Arabic face (DejaVu Sans' Arabic and its presentation forms), and one
// whose characters all lie above U+FFFF but for the space.
const char* const kChoiceFonts = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools import subset

def box(ink):
    pen = TTGlyphPen(None)
    if ink:
        pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0))
        pen.closePath()
    return pen.glyph()

def built(path, codes, blank):
    names = [".notdef"] + ["u%04X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({c: "u%04X" % c for c in codes})
    fb.setupGlyf({n: box(n == ".notdef" or int(n[1:], 16) not in blank) for n in names})
    fb.setupHorizontalMetrics({n: (600, 100) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Made", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)

icons, arabic, above, dejavu = sys.argv[1:5]
built(icons, list(range(0xE000, 0xE040)), set(range(0xE000, 0xE005)))
built(above, [0x20] + list(range(0x10000, 0x10040)), {0x20})
font = TTFont(dejavu)
s = subset.Subsetter()
s.populate(unicodes=list(range(0x0600, 0x0700)) + list(range(0xFB50, 0xFE00)) +
           list(range(0xFE70, 0xFF00)))
s.subset(font)
font.save(arabic)
)";

// For each code given, whether fontTools finds it in the face's best cmap
// with a glyph that has contours, and the Unicode category of the first.
const char* const kReadBack = R"(
import sys, unicodedata
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
glyphs = font.getGlyphSet()
codes = [int(c[2:], 16) for c in sys.argv[2:]]
for code in codes:
    name = cmap.get(code)
    pen = DecomposingRecordingPen(glyphs)
    if name is not None:
        glyphs[name].draw(pen)
    if name is None or not any(op == "closePath" for op, _ in pen.value):
        print("U+%04X without ink" % code)
print("first " + unicodedata.category(chr(codes[0])))
)";

TEST(AutoText, ChosenCharactersHaveInkNoMarkFirstAndIconsStandInForLetters) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"icons"}));
    TempDir dir;
    const std::string icons = dir / "icons.ttf", arabic = dir / "arabic.ttf",
                      above = dir / "above.ttf";
    const RunResult made = runFontTools(kChoiceFonts, {icons, arabic, above, kFont});
    ASSERT_EQ(made.status, 0) << made.err;
    struct Case {
        std::string font;
        std::string first;  // the first character chosen, where it is known
    };
    // Font Awesome's only letters, Æ and Ø, have no contours: its icons are chosen.
    for (const Case& c : {Case{fontFile("icons"), "U+F000"}, {icons, "U+E005"}, {arabic, ""}}) {
        SCOPED_TRACE(c.font);
        const RunResult r = runToEnd(fontglanceRun({"-info", "-autotext", c.font, "18", "Hi"}, ""));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string chosen = fact(r.out, "chosen text");
        EXPECT_EQ(fact(r.out, "text"), "32 characters");
        EXPECT_EQ(chosen.substr(0, c.first.size()), c.first) << chosen;
        std::vector<std::string> args = {c.font};
        std::istringstream words(chosen);
        for (std::string code; words >> code;) args.push_back(code);
        const RunResult back = runFontTools(kReadBack, args);
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.out.rfind("first ", 0), 0u) << back.out;  // no line of a glyph without ink
        EXPECT_NE(back.out.substr(0, 7), "first M") << back.out;
        // Drawn, something shows: the report line is that of a drawn text.
        const RunResult drawn =
            Dump(dir, {"-autotext", c.font, "24", "Hi"}).making({"-o", "x.png"}).run();
        EXPECT_EQ(drawn.status, 0) << drawn.err;
    }
    // The Arabic block's letters, not the presentation forms that outnumber them.
    const RunResult r = runToEnd(fontglanceRun({"-info", "-autotext", arabic}, ""));
    std::istringstream words(fact(r.out, "chosen text"));
    for (std::string code; words >> code;) {
        const unsigned value = std::stoul(code.substr(2), nullptr, 16);
        EXPECT_TRUE(value >= 0x0600 && value <= 0x06FF) << code;
    }
    // A face of characters above U+FFFF keeps the text, and says why.
    const RunResult kept = runToEnd(fontglanceRun({"-info", "-autotext", above, "18", "Hi"}, ""));
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err,
              "-autotext: the face has no character below U+10000, which the font library draws; "
              "the text is kept\n");
    EXPECT_EQ(fact(kept.out, "chosen text"), "none");
    EXPECT_EQ(fact(kept.out, "text"), "2 characters");
    // A face that has the text keeps it, and says nothing chosen.
    const RunResult has = runToEnd(fontglanceRun({"-info", "-autotext", kFont, "18", "Hi"}, ""));
    EXPECT_EQ(fact(has.out, "chosen text"), "none");
}

}  // namespace
