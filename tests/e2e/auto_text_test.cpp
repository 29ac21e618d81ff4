// -autotext: a face that lacks characters of the text shows 32 of its own
// letters instead, in every run that draws or counts the text; a face that
// has them all keeps the text.
#include "fixtures.h"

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

}  // namespace
