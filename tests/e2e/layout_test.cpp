// The layout rule held to the font library itself: each text's image, as the
// library renders it, is its glyphs' own images placed where the rule puts
// them (rows outside the image skipped, a start left of it running into the
// row above), and the rule refuses exactly the texts whose glyphs would write
// left of the image. Then the rule's refusals and what it lets through, from
// the command line, also under memcheck.
#include "damaged_fonts.h"
#include "fixtures.h"
#include "test_fonts.h"
#include "text_encoding.h"
#include "text_layout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include <string>
#include <vector>

namespace {

// 1000 units to the em, ascent 800, descent 200: "A" an ordinary glyph; "h" ink
// far left of its pen and above the ascent; "l" ink far left and just above
// the baseline; "e" no ink, kerned far left after "A"; the missing glyph
// kerned as far after "A", and "A" as far after the missing glyph: the library
// kerns no pair of which the missing glyph is a part; "t" ink far left whose
// rows, at 10 pt, end exactly at the image's top. (Below the baseline there is
// no such edge: the library makes the image taller for rows below it.)
const char* const kLayoutFont = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()

fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "A", "h", "l", "e", "t"])
fb.setupCharacterMap({ord(c): c for c in "Ahlet"})
fb.setupGlyf({".notdef": box(50, 0, 450, 700), "A": box(100, 0, 500, 700),
              "h": box(-1500, 1200, -1000, 1400), "l": box(-1500, 50, -1000, 150),
              "e": TTGlyphPen(None).glyph(),
              "t": box(-1500, 800, -1000, 1000)})
fb.setupHorizontalMetrics({".notdef": (500, 50), "A": (600, 100), "h": (0, -1500),
                           "l": (0, -1500), "e": (500, 0), "t": (0, -1500)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Layout", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
kern = newTable("kern")
kern.version = 0
table = KernTable_format_0()
table.version, table.coverage, table.format = 0, 1, 0
table.kernTable = {("A", "e"): -3000, ("A", ".notdef"): -3000, (".notdef", "A"): -3000}
kern.kernTables = [table]
fb.font["kern"] = kern
fb.save(sys.argv[1])
)";

// Where a rebuilt image's glyphs wrote: before the first pixel, or left of the
// image into the row above.
struct Spill {
    bool beforeImage = false;
    bool intoRowAbove = false;
};

// The bytes of a text image rebuilt from its glyphs' own images at the rule's
// positions, with the rows outside the image skipped.
std::vector<Uint8> composed(TTF_Font* font, const std::string& text, int pitch, Spill& spill) {
    const int height = TTF_FontHeight(font);
    std::vector<Uint8> bytes(static_cast<size_t>(pitch) * height, 0);
    int shift = 0, pen = 0, previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Uint16 ch = static_cast<unsigned char>(text[i]);
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics(font, ch, &minX, &maxX, &minY, &maxY, &advance);
        if (i == 0 && minX < 0) shift = -minX;
        const int index = TTF_GlyphIsProvided(font, ch);
        if (previous != 0 && index != 0) pen += TTF_GetFontKerningSize(font, previous, index);
        previous = index;
        SDL_Surface* glyph = TTF_RenderGlyph_Shaded(font, ch, {0, 0, 0, 0}, {255, 255, 255, 0});
        const int x = shift + pen + minX;
        const int y = TTF_FontAscent(font) - maxY;
        for (int r = 0; glyph != nullptr && r < glyph->h; ++r) {
            if (y + r < 0 || y + r >= height) continue;
            for (int c = 0; c < glyph->w; ++c) {
                const long at = static_cast<long>(y + r) * pitch + x + c;
                if (at < 0) {
                    spill.beforeImage = true;
                    continue;
                }
                if (x + c < 0) spill.intoRowAbove = true;
                bytes[static_cast<size_t>(at)] |=
                    static_cast<const Uint8*>(glyph->pixels)[r * glyph->pitch + c];
            }
        }
        SDL_FreeSurface(glyph);
        pen += advance;
    }
    return bytes;
}

// The layout font, made for each test in a directory of its own.
class Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_IF_MISSING(whyNoFontTools());
        const RunResult made = runFontTools(kLayoutFont, {path});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    TempDir dir;
    const std::string path = dir / "layout.ttf";
};

TEST_F(Layout, TextImagesAreTheirGlyphsAtTheRulesPositions) {
    struct Case {
        std::string text;
        bool drawn;
        bool inkLeftOfTheImage;  // written into the row above
    };
    const std::vector<Case> cases = {
        {"A", true, false},    {"hA", true, false},  // first: the line moves right by its overhang
        {"Ah", true, false},   // ink above the ascent, left of the pen: every row skipped
        {"Al", false, true},   // low ink left of the pen: into the row above
        {"Ae", true, false},   // no ink, kerned far left
        {"AeA", false, true},  // the kerning pulls the next glyph left too
        {"AhlA", false, true}, {"Ax", true, false},  // "x" is the missing glyph: not kerned
        {"xA", true, false},  // nor is the glyph after it, nor the text's first glyph
    };
    for (const int size : {12, 24, 40}) {
        InProcessFont font(path.c_str(), size);
        ASSERT_NE(font.get(), nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " at " + std::to_string(size));
            EXPECT_EQ(unitsStayInImage(font.get(), latin1Units(c.text.c_str()).data()), c.drawn);
            SDL_Surface* image =
                TTF_RenderText_Shaded(font.get(), c.text.c_str(), {0, 0, 0, 0}, {255, 255, 255, 0});
            ASSERT_NE(image, nullptr);
            Spill spill;
            const std::vector<Uint8> want = composed(font.get(), c.text, image->pitch, spill);
            EXPECT_FALSE(spill.beforeImage);  // these texts stay inside the buffer
            EXPECT_EQ(spill.intoRowAbove, c.inkLeftOfTheImage);
            const auto* got = static_cast<const Uint8*>(image->pixels);
            EXPECT_EQ(std::vector<Uint8>(got, got + want.size()), want);
            SDL_FreeSurface(image);
        }
    }
}

// Rows that end exactly at the image's top fall outside it: the library writes
// none of them, and the rule draws the text.
TEST_F(Layout, RowsEndingAtTheImagesTopWriteNothing) {
    InProcessFont font(path.c_str(), 10);
    ASSERT_NE(font.get(), nullptr);
    TTF_Font* f = font.get();
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    ASSERT_EQ(TTF_GlyphMetrics(f, 't', &minX, &maxX, &minY, &maxY, &advance), 0);
    ASSERT_EQ(TTF_FontAscent(f) - minY, 0) << "t's rows do not end at the image's top";
    for (const std::string text : {"At", "AtA"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(unitsStayInImage(f, latin1Units(text.c_str()).data()));
        SDL_Surface* image =
            TTF_RenderText_Shaded(f, text.c_str(), {0, 0, 0, 0}, {255, 255, 255, 0});
        ASSERT_NE(image, nullptr);
        Spill spill;
        const std::vector<Uint8> want = composed(f, text, image->pitch, spill);
        EXPECT_FALSE(spill.beforeImage || spill.intoRowAbove);
        const auto* got = static_cast<const Uint8*>(image->pixels);
        EXPECT_EQ(std::vector<Uint8>(got, got + want.size()), want);
        SDL_FreeSurface(image);
    }
}

// A glyph left of the image that cannot be rendered alone to look at is
// counted as writing there: the text is refused rather than drawn on a guess.
TEST_F(Layout, GlyphThatCannotBeRenderedAloneCountsAsWriting) {
    for (const bool aloneFails : {false, true}) {
        SCOPED_TRACE(aloneFails ? "rendered alone fails" : "rendered alone");
        ChildProcess::Options run = fontglanceRun({path, "24", "Ah"});
        // The look at "h" alone is the program's first 16-bit render.
        injectFaults(run,
                     std::string(aloneFails ? "TTF_RenderUNICODE_Shaded:1," : "") + "SDL_WaitEvent",
                     "");
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, aloneFails ? 2 : 0);
        EXPECT_EQ(r.err, aloneFails
                             ? "Couldn't render text: a glyph would be drawn outside the image\n"
                             : "SDL_PullEvent() error: injected SDL_WaitEvent\n");
    }
}

const std::string kDseg = fontFile("segment display");
const std::string kTexSymbols = fontFile("tex symbols");
const std::string kTerminus = fontFile("terminus");
const std::string kTexSmall = fontFile("tex small");
const std::string kRomanKana = fontFile("roman kana");

// Previews that end at their first wait (made to fail), so that a run that
// draws ends with 0 after the report line.
struct LayoutRow {
    std::string name;
    std::vector<std::string> args;
    bool drawn;  // the report line comes, status 0
    std::string err;
    std::vector<std::string> freed;  // in order; none: no caption drawn either
    std::string fail = "";           // calls made to fail before the first wait
};

// The fonts of the layout rows.
std::string missingLayoutFonts() {
    return missingFonts({"segment display", "tex symbols", "terminus", "tex small", "roman kana"});
}

std::vector<LayoutRow> layoutRows(const std::string& noAdvances, const std::string& noHeight) {
    const std::string outside = "Couldn't render text: a glyph would be drawn outside the image\n";
    return {
        // Every pen stays at 0; "AV" kerns the second glyph left of the image,
        // and "Fo" of the caption too.
        {"no advances, kerned", {noAdvances, "24", "AV"}, false, outside, {}},
        {"no advances, unkerned", {"-nokerning", noAdvances, "24", "AV"}, true, "", kPreviewImages},
        // Zero-advance glyphs on purpose: the display font's "." sits on the
        // digit before it, the TeX font's "6" and "7" are combining symbols.
        {"segment display", {kDseg, "24", "12:34.56"}, true, "", kPreviewImages},
        {"segment display, a dot first", {kDseg, "24", ".5"}, true, "", kPreviewImages},
        {"TeX symbols", {kTexSymbols}, true, "", kPreviewImages},
        {"TeX symbols, zero-advance digits", {kTexSymbols, "8", "67"}, true, "", kPreviewImages},
        // A bitmap font the library asks for a size it cannot draw: blank
        // glyphs are refused, while an underline's ink is drawn.
        {"empty bitmap text",
         {kTerminus},
         false,
         "Couldn't render text: the font library drew an empty image\n",
         {"caption", "renderer's image"}},
        {"empty bitmap text, underlined", {"-u", kTerminus}, true, "", kPreviewImages},
        // An image that cannot be read cannot be judged blank: it is drawn.
        {"empty bitmap text, its pixels unreadable",
         {kTerminus},
         true,
         "",
         kPreviewImages,
         "SDL_LockSurface,"},
        // Blank rightly: a space has no ink, nor a character the font lacks,
        // drawn as a bitmap font's blank missing glyph; a font 3 pixels high
        // may draw its glyphs as nothing.
        {"a space", {SANS_FONT, "24", " "}, true, "", kPreviewImages},
        {"a character a bitmap font lacks",
         {"-utf8", kRomanKana, "13", "\xe4\xb8\x80"},
         true,
         "",
         kPreviewImages},
        {"TeX symbols at 1 pt", {kTexSmall, "1"}, true, "", kPreviewImages},
        // No height: no image the library could draw into.
        {"a font of no height", {noHeight, "24", "Hello"}, false, outside, {}},
    };
}

TEST(TextLayout, TextDrawnOutsideItsImageOrAsNothingIsRefused) {
    SKIP_IF_MISSING(missingLayoutFonts());
    TempDir dir;
    for (const LayoutRow& row : layoutRows(noAdvancesFont(dir), noHeightFont(dir))) {
        SCOPED_TRACE(row.name);
        ChildProcess::Options run = fontglanceRun(row.args);
        injectFaults(run, row.fail + "SDL_WaitEvent", dir / "calls.log");
        std::remove((dir / "calls.log").c_str());
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, row.drawn ? 0 : 2);
        EXPECT_EQ(r.err, row.drawn ? "SDL_PullEvent() error: injected SDL_WaitEvent\n" : row.err);
        if (row.drawn)
            EXPECT_TRUE(std::regex_match(
                r.out, std::regex("Font is generally [0-9]+ big, and string is [0-9]+ big\n")));
        else
            EXPECT_EQ(r.out, "");
        EXPECT_EQ(readLines(dir / "calls.log"), callsFreeing(row.freed));
    }
    // The dump renders glyphs one by one, without kerning: all 75 are written.
    TempDir out;
    EXPECT_EQ(Dump(out, {noAdvancesFont(dir)}).run().status, 0);
    EXPECT_EQ(listDir(out.path()).size(), kDumpedGlyphs);
}

// What the library draws of fonts with zero advances, damaged or meant, makes
// no invalid access: the layout check refuses exactly what would.
TEST(TextLayout, PreviewsOfZeroAdvanceAndDamagedFontsAreCleanUnderMemcheck) {
    if (const std::string why = whyNoMemcheck(); !why.empty()) GTEST_SKIP() << why;
    SKIP_IF_MISSING(missingCommand("/usr/bin/valgrind", "valgrind"), missingLayoutFonts());
    TempDir dir;
    const std::string noAdvances = noAdvancesFont(dir);
    const std::string damagedPath = dir / "damaged.ttf";
    struct Run {
        std::vector<std::string> args;
        std::string bytes;  // written to damagedPath first, when not empty
    };
    std::vector<Run> runs;
    for (const LayoutRow& row : layoutRows(noAdvances, noHeightFont(dir)))
        runs.push_back({row.args, ""});
    for (const char* size : {"8", "18", "72"})
        for (const char* text : {"The quick brown fox jumped over the lazy dog", "0123456789:.-!"})
            for (const char* style : {"-b", "-solid"})
                runs.push_back({{style, noAdvances, size, text}, ""});
    for (const auto& [label, bytes] : damaged("first tables"))
        runs.push_back({{damagedPath, "18", label}, bytes});
    for (const Run& r : runs) {
        SCOPED_TRACE(::testing::PrintToString(r.args));
        if (!r.bytes.empty()) writeFile(damagedPath, r.bytes);
        ChildProcess::Options run = fontglanceRun(r.args);
        injectFaults(run, "SDL_WaitEvent", "");
        ChildProcess app(underMemcheck(run));
        const int status = app.wait(std::chrono::seconds(120));
        EXPECT_TRUE(status == 0 || status == 2) << status << "\n" << app.err();
        EXPECT_EQ(app.err().find("=="), std::string::npos) << app.err();
    }
}

}  // namespace
