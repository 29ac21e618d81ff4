// -grid written with -o: each block's heading counts as -info does and is the
// report; each character the face has is drawn alone, the library's own image
// of it found in the frame in code order; the codes without one are shaded.
#include "grid.h"
#include "fixtures.h"
#include "image_files.h"
#include "screen.h"
#include "test_fonts.h"
#include "text_encoding.h"
#include "unicode_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// The frame's colour of a palette entry, as the program's palette has it.
uint32_t colourOf(Uint8 entry) {
    const GradientPalette palette = buildGradientPalette({0, 0, 0, 0}, {255, 255, 255, 0});
    const SDL_Color c = palette[entry];
    return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// The image as the frame shows it (black on white): blitted onto an 8-bit
// surface with the frame's palette, then in 0xRRGGBB.
DecodedImage asShown(SDL_Surface* image) {
    DecodedImage shown;
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 8, 0, 0, 0, 0);
    const GradientPalette palette = buildGradientPalette({0, 0, 0, 0}, {255, 255, 255, 0});
    SDL_SetColors(frame, const_cast<SDL_Color*>(palette.data()), 0, 256);
    SDL_FillRect(frame, nullptr, 4);
    SDL_BlitSurface(image, nullptr, frame, nullptr);
    shown.width = image->w;
    shown.height = image->h;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            shown.pixels.push_back(
                colourOf(static_cast<Uint8*>(frame->pixels)[y * frame->pitch + x]));
    SDL_FreeSurface(frame);
    return shown;
}

bool at(const DecodedImage& whole, const DecodedImage& part, int x, int y) {
    for (int py = 0; py < part.height; ++py)
        for (int px = 0; px < part.width; ++px)
            if (whole.pixels[static_cast<size_t>(y + py) * whole.width + x + px] !=
                part.pixels[static_cast<size_t>(py) * part.width + px])
                return false;
    return true;
}

// The next place of part in whole in reading order after (x, y); false where none.
bool findAfter(const DecodedImage& whole, const DecodedImage& part, int& x, int& y) {
    for (int row = y; row + part.height <= whole.height; ++row)
        for (int column = row == y ? x + 1 : 0; column + part.width <= whole.width; ++column)
            if (at(whole, part, column, row)) {
                x = column;
                y = row;
                return true;
            }
    return false;
}

// A square of side pixels of one colour somewhere in the frame: a shaded cell.
bool hasSquareOf(const DecodedImage& frame, uint32_t colour, int side) {
    for (int y = 0; y + side <= frame.height; y += 2)
        for (int x = 0; x + side <= frame.width; ++x) {
            bool all = true;
            for (int dy = 0; all && dy < side; ++dy)
                for (int dx = 0; all && dx < side; ++dx)
                    all =
                        frame.pixels[static_cast<size_t>(y + dy) * frame.width + x + dx] == colour;
            if (all) return true;
        }
    return false;
}

std::string infoBlockLine(const std::string& font, const std::string& block) {
    const RunResult r = runToEnd(fontglanceRun({"-info", font}, ""));
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("block " + block + ": ", 0) == 0) return line.substr(6);
    return block + ": 0 of ?";
}

TEST(Grid, HeadingsCountAsInfoAndEachCharacterIsDrawnAloneInCodeOrder) {
    struct Case {
        std::string block;  // as given
        std::string name;   // as -info names it
        char32_t first, last;
    };
    for (const Case& c : {Case{"cyrillic", "Cyrillic", 0x400, 0x4FF},
                          Case{"U+0391", "Greek and Coptic", 0x370, 0x3FF},
                          Case{"Latin_1-SUPPLEMENT", "Latin-1 Supplement", 0x80, 0xFF}}) {
        SCOPED_TRACE(c.block);
        TempDir dir;
        const RunResult r =
            Dump(dir, {"-grid", c.block, kFont, "18"}).making({"-o", "g.png"}).run();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, infoBlockLine(kFont, c.name) + "\n");
        const DecodedImage frame = readPng(dir / "g.png");
        ASSERT_EQ(frame.error, "");
        InProcessFont font(kFont.c_str(), 18);
        InProcessFont small(kFont.c_str(), 10);  // the labels' size
        int x = -1, y = 0, drawn = 0, rowY = -1;
        char32_t row = 0;
        for (char32_t code = c.first; code <= c.last; ++code) {
            if (!isAssigned(code) || !TTF_GlyphIsProvided(font.get(), static_cast<Uint16>(code)))
                continue;
            const Uint16 units[] = {static_cast<Uint16>(code), 0};
            SDL_Surface* image =
                TTF_RenderUNICODE_Shaded(font.get(), units, {0, 0, 0, 0}, {255, 255, 255, 0});
            if (image == nullptr) continue;  // drawn as a shade: the library cannot alone
            const DecodedImage shown = asShown(image);
            SDL_FreeSurface(image);
            // A blank one (a space) would be found on any background.
            if (std::all_of(shown.pixels.begin(), shown.pixels.end(),
                            [](uint32_t p) { return p == 0xFFFFFF; }))
                continue;
            EXPECT_TRUE(findAfter(frame, shown, x, y))
                << "U+" << std::hex << static_cast<unsigned>(code) << " not in code order";
            // The codes of one row of 16 on one line of cells, each row below the last.
            if (rowY < 0 || code >> 4 != row) {
                EXPECT_GT(y, rowY) << "U+" << std::hex << static_cast<unsigned>(code);
                rowY = y;
                row = code >> 4;
                // Headed at the left by the code without its last digit.
                char words[16];
                std::snprintf(words, sizeof words, "%03X", static_cast<unsigned>(row));
                SDL_Surface* head =
                    TTF_RenderUTF8_Shaded(small.get(), words, {0, 0, 0, 0}, {255, 255, 255, 0});
                ASSERT_NE(head, nullptr);
                EXPECT_TRUE(at(frame, asShown(head), 4, rowY)) << words << " not at its row";
                SDL_FreeSurface(head);
            }
            EXPECT_EQ(y, rowY) << "U+" << std::hex << static_cast<unsigned>(code) << " off its row";
            ++drawn;
        }
        EXPECT_GT(drawn, 60);
    }
}

// The headings' counts are fontTools' best cmap's, for sfnt faces whose map
// the library uses: the codes it maps to a glyph that Unicode assigns.
TEST(Grid, HeadingsAreFontToolsBestCmapsCounts) {
    SKIP_IF_MISSING(whyNoFontTools(), missingFonts({"otf"}));
    TempDir dir;
    for (const std::string& path : {kFont, fontFile("otf")}) {
        const std::vector<char32_t> codes = bestCmapCodes(path, 0);
        for (const char* name : {"Latin-1 Supplement", "Cyrillic", "Greek and Coptic"}) {
            SCOPED_TRACE(path + " " + name);
            const UnicodeBlock* block = blockNamed(name);
            ASSERT_NE(block, nullptr);
            int provided = 0;
            for (const char32_t code : codes)
                provided += code >= block->first && code <= block->last && isAssigned(code);
            const RunResult r =
                Dump(dir, {"-grid", name, path, "12"}).making({"-o", "g.png"}).run();
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, std::string(name) + ": " + std::to_string(provided) + " of " +
                                 std::to_string(block->assigned) + "\n");
        }
    }
}

TEST(Grid, CodesWithoutACharacterAreShadedAndAllIsEveryBlockTheFaceHas) {
    TempDir dir;
    // Greek leaves codes unassigned; DejaVu lacks some combining marks.
    for (const auto& [block, shade] :
         {std::pair{"greek and coptic", Uint8{3}}, {"combining diacritical marks", Uint8{2}}}) {
        SCOPED_TRACE(block);
        const RunResult r = Dump(dir, {"-grid", block, kFont, "18"}).making({"-o", "g.png"}).run();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(hasSquareOf(readPng(dir / "g.png"), colourOf(shade), 10));
    }
    SKIP_IF_MISSING(missingFonts({"pcf"}));
    const RunResult all =
        Dump(dir, {"-grid", "all", fontFile("pcf")}).making({"-o", "all.png"}).run();
    ASSERT_EQ(all.status, 0) << all.err;
    std::string expected;
    const RunResult info = runToEnd(fontglanceRun({"-info", fontFile("pcf")}, ""));
    std::istringstream in(info.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("block ", 0) == 0) expected += line.substr(6) + "\n";
    EXPECT_EQ(all.out, expected);
    EXPECT_EQ(readPng(dir / "all.png").error, "");
}

// A face made to tell the shades apart: a Cyrillic letter whose glyph has
// neither ink nor width (undrawable alone), one drawn, the rest missing; and a
// Greek letter beside an unassigned code it maps, which the heading does not
// count.
TEST(Grid, UndrawableAndMissingCellsAreShadedApartAndHeadingsCountAssignedCodes) {
    SKIP_IF_MISSING(whyNoFontTools());
    TempDir dir;
    const std::string path = dir / "made.ttf";
    const RunResult made = runFontTools(
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "def box():\n"
        "    pen = TTGlyphPen(None)\n"
        "    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700))\n"
        "    pen.lineTo((500, 0)); pen.closePath()\n"
        "    return pen.glyph()\n"
        "names = ['.notdef', 'box', 'nothing']\n"
        "fb = FontBuilder(1000, isTTF=True)\n"
        "fb.setupGlyphOrder(names)\n"
        "fb.setupCharacterMap({0x41: 'box', 0x0378: 'box', 0x0391: 'box', 0x0400: 'nothing',\n"
        "                      0x0401: 'box'})\n"
        "fb.setupGlyf({'.notdef': box(), 'box': box(), 'nothing': TTGlyphPen(None).glyph()})\n"
        "fb.setupHorizontalMetrics({'.notdef': (600, 100), 'box': (600, 100), 'nothing': (0, 0)})\n"
        "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
        "fb.setupNameTable({'familyName': 'Made', 'styleName': 'Regular'})\n"
        "fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)\n"
        "fb.setupPost()\n"
        "fb.save(sys.argv[1])\n",
        {path});
    ASSERT_EQ(made.status, 0) << made.err;
    const RunResult cyrillic =
        Dump(dir, {"-grid", "cyrillic", path, "24"}).making({"-o", "c.png"}).run();
    ASSERT_EQ(cyrillic.status, 0) << cyrillic.err;
    EXPECT_EQ(cyrillic.out, "Cyrillic: 2 of 256\n");
    const DecodedImage frame = readPng(dir / "c.png");
    EXPECT_TRUE(hasSquareOf(frame, colourOf(kUndrawableShade), 10)) << "no undrawable cell";
    EXPECT_TRUE(hasSquareOf(frame, colourOf(kMissingShade), 10)) << "no missing cell";
    // U+0378 is mapped but unassigned: fontTools' best cmap has it, Unicode does not.
    const std::vector<char32_t> codes = bestCmapCodes(path, 0);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 0x0378u), codes.end());
    const RunResult greek =
        Dump(dir, {"-grid", "greek and coptic", path, "24"}).making({"-o", "g.png"}).run();
    ASSERT_EQ(greek.status, 0) << greek.err;
    EXPECT_EQ(greek.out, "Greek and Coptic: 1 of " +
                             std::to_string(blockNamed("greek and coptic")->assigned) + "\n");
    EXPECT_EQ(greek.out, infoBlockLine(path, "Greek and Coptic") + "\n");
}

// The frame's palette is mapped from the cells' once, not for each cell: each
// mapping makes and frees two surfaces of its own, which the fault library's
// log counts beside the cells' and labels' one each. Per cell, a CJK grid took
// 3.5 times as long.
TEST(Grid, CellsTakeTheFramesPaletteMappedOnce) {
    TempDir dir;
    const RunResult r = Dump(dir, {"-grid", "cyrillic", kFont, "12"})
                            .making({"-o", "g.png"})
                            .logging(dir / "calls.log")
                            .run();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> calls = readLines(dir / "calls.log");
    const long freed = std::count(calls.begin(), calls.end(), "SDL_FreeSurface");
    // 256 cells, each with the glyph rendered first to keep its pixels, and
    // their codes, 16 column and 16 row heads, a heading, a caption, the
    // legend's three entries, the frame.
    EXPECT_GT(freed, 2 * 256);
    EXPECT_LT(freed, 3 * 256 + 34 + 3 + 1 + 2 * 4) << "the palette mapped more than a few times";
}

// A chart larger than SDL's rectangles address is refused before it is
// drawn: the CJK ideographs at 400 pt, even in 256 columns.
TEST(Grid, ChartBeyondWhatSdlAddressesIsRefused) {
    SKIP_IF_MISSING(missingFonts({"collection"}));
    TempDir dir;
    const RunResult r =
        Dump(dir, {"-grid", "U+4E00", fontFile("collection"), "400"}).making({"-o", "g.png"}).run();
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex("Couldn't compose grid: [0-9]+x[0-9]+ is larger than 16383x32767\n")))
        << r.err;
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
}

// words as a label in font (black on white), as the frame shows it.
DecodedImage labelIn(TTF_Font* font, const std::string& words) {
    SDL_Surface* image =
        TTF_RenderUTF8_Shaded(font, words.c_str(), {0, 0, 0, 0}, {255, 255, 255, 0});
    EXPECT_NE(image, nullptr) << words;
    if (image == nullptr) return {};
    DecodedImage shown = asShown(image);
    SDL_FreeSurface(image);
    return shown;
}

// Where part first stands in whole's rows up to bottom; {-1, -1} where nowhere.
std::pair<int, int> findAbove(const DecodedImage& whole, const DecodedImage& part, int bottom) {
    for (int y = 0; y + part.height <= std::min(bottom, whole.height); ++y)
        for (int x = 0; x + part.width <= whole.width; ++x)
            if (at(whole, part, x, y)) return {x, y};
    return {-1, -1};
}

// A chart written with -o, lettered in DejaVu Serif Bold (the only font
// fontconfig is told of); the run's status must be 0.
DecodedImage letteredChart(const TempDir& dir, const std::vector<std::string>& args,
                           RunResult* result = nullptr) {
    const RunResult r = Dump(dir, args)
                            .making({"-o", "g.png"})
                            .with("FONTCONFIG_FILE", fontconfigWithOnly(dir, SERIF_BOLD_FONT))
                            .run();
    EXPECT_EQ(r.status, 0) << r.err;
    if (result != nullptr) *result = r;
    DecodedImage frame = readPng(dir / "g.png");
    EXPECT_EQ(frame.error, "");
    return frame;
}

// The legend names each shade beside a swatch of it, and every cell's code
// stands under it, all in the interface font (here DejaVu Serif Bold, which
// fontconfig is told of), as the library renders them.
TEST(Grid, LegendAndCodesInTheInterfaceFont) {
    TempDir dir;
    RunResult r;
    const DecodedImage frame = letteredChart(dir, {"-grid", "cyrillic", kFont, "18"}, &r);
    ASSERT_EQ(frame.error, "");
    EXPECT_EQ(r.err, "");
    InProcessFont small(SERIF_BOLD_FONT, 10);
    InProcessFont font(kFont.c_str(), 18);
    const auto [headingX, headingY] =
        findAbove(frame, labelIn(small.get(), r.out.substr(0, r.out.size() - 1)), 80);
    EXPECT_EQ(headingX, 4) << "no heading";
    int legendY = -1;
    for (const ShadeLegend& entry : kShadeLegend) {
        SCOPED_TRACE(entry.words);
        const DecodedImage words = labelIn(small.get(), entry.words);
        const auto [x, y] = findAbove(frame, words, 120);
        ASSERT_GT(x, 4) << "not in the legend";
        EXPECT_GT(y, headingY);
        if (legendY >= 0) {
            EXPECT_EQ(y, legendY) << "the legend on one line";
        }
        legendY = y;
        // Its swatch just left of it, as tall as the words.
        for (const int dy : {0, words.height - 1})
            EXPECT_EQ(frame.pixels[static_cast<size_t>(y + dy) * frame.width + x - 5],
                      colourOf(entry.shade));
    }
    // U+0416's glyph, and its code centred under it.
    const Uint16 units[] = {0x0416, 0};
    SDL_Surface* glyph =
        TTF_RenderUNICODE_Shaded(font.get(), units, {0, 0, 0, 0}, {255, 255, 255, 0});
    ASSERT_NE(glyph, nullptr);
    const DecodedImage shownGlyph = asShown(glyph);
    SDL_FreeSurface(glyph);
    const auto [gx, gy] = findAbove(frame, shownGlyph, frame.height);
    ASSERT_GE(gx, 0);
    const DecodedImage code = labelIn(small.get(), "0416");
    const auto [cx, cy] = findAbove(frame, code, frame.height);
    // Right under its cell, as tall as its tallest glyph, no less than the font.
    EXPECT_GE(cy, gy + std::max(shownGlyph.height, TTF_FontHeight(font.get())));
    EXPECT_LE(cy, gy + TTF_FontHeight(font.get()) + 3) << "the code not under its cell";
    EXPECT_LE(std::abs((cx + code.width / 2) - (gx + shownGlyph.width / 2)), 1) << "centred";
    // The row heads as before, in the interface font.
    EXPECT_EQ(findAbove(frame, labelIn(small.get(), "041"), frame.height).first, 4);
}

// The CJK ideographs at 24 pt: 1,312 rows of 16 would pass SDL's bound, 656
// of 32 do not; the rows headed by their first cell's code, the columns by
// their offset, 0 to 1F.
TEST(Grid, LargeBlockDoublesItsColumnsToFit) {
    SKIP_IF_MISSING(missingFonts({"collection"}));
    TempDir dir;
    const DecodedImage frame =
        letteredChart(dir, {"-grid", "cjk unified ideographs", fontFile("collection"), "24"});
    ASSERT_EQ(frame.error, "");
    EXPECT_LE(frame.height, 32767);
    EXPECT_GT(frame.height, 16000);
    InProcessFont small(SERIF_BOLD_FONT, 10);
    const auto [firstX, firstY] = findAbove(frame, labelIn(small.get(), "4E00"), 200);
    EXPECT_EQ(firstX, 4) << "no row head 4E00";
    const auto [secondX, secondY] = findAbove(frame, labelIn(small.get(), "4E20"), 200);
    EXPECT_EQ(secondX, 4) << "no row head 4E20: not 32 columns";
    EXPECT_GT(secondY, firstY);
    EXPECT_GE(findAbove(frame, labelIn(small.get(), "1F"), firstY).first, 0) << "no column 1F";
    // 4E10 is a cell's code in the first row, no row's head.
    EXPECT_GT(findAbove(frame, labelIn(small.get(), "4E10"), 200).first, 4) << "16 columns";
}

// A PNG's width and height from its header, for frames too large to decode here.
std::pair<long, long> pngSize(const std::string& path) {
    const std::string png = readFile(path);
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
    const auto word = [&png](size_t at) {
        long v = 0;
        for (size_t k = at; k < at + 4; ++k) v = v << 8 | static_cast<unsigned char>(png[k]);
        return v;
    };
    return {word(16), word(20)};
}

// Every glyph of the CJK collection with its name: doubling the columns for
// the height made the frame wider than SDL makes a surface, and the run was
// refused; the chart gives columns back until the frame fits (350 million
// pixels). And every plane of DejaVu Sans at 10 pt, which stood taller than
// SDL addresses only once its column and row heads were counted: it was
// refused, not widened.
TEST(Grid, ColumnsFitTheFrameToWhatSdlMakes) {
    TempDir dir;
    const std::string lettering = fontconfigWithOnly(dir, SERIF_BOLD_FONT);
    const RunResult planes = Dump(dir, {"-grid", "all", kFont, "10"})
                                 .making({"-o", "g.png"})
                                 .with("FONTCONFIG_FILE", lettering)
                                 .run();
    ASSERT_EQ(planes.status, 0) << planes.err;
    EXPECT_LE(pngSize(dir / "g.png").second, 32767);
    SKIP_IF_MISSING(missingFonts({"collection"}));
    const RunResult r = Dump(dir, {"-grid", "glyphs", "-names", fontFile("collection"), "14"})
                            .making({"-o", "g.png"})
                            .with("FONTCONFIG_FILE", lettering)
                            .run();
    ASSERT_EQ(r.status, 0) << r.err;
    const auto [width, height] = pngSize(dir / "g.png");
    EXPECT_GT(width, 640);
    EXPECT_LE(width, 16383);
    EXPECT_LE(height, 32767);
}

// An OTB bitmap font, which the library draws as nothing: the characters it
// has are shaded as undrawable, not left blank as if drawn (a space, which
// has no ink, stays blank).
TEST(Grid, CellsTheLibraryDrawsBlankTakeTheUndrawableShade) {
    SKIP_IF_MISSING(missingFonts({"terminus"}));
    TempDir dir;
    const DecodedImage frame =
        letteredChart(dir, {"-grid", "basic latin", fontFile("terminus"), "16"});
    ASSERT_EQ(frame.error, "");
    // Its 94 printable characters' cells, each 8 by 16 pixels or more, beside
    // the legend's swatch and the controls'.
    const long shaded =
        std::count(frame.pixels.begin(), frame.pixels.end(), colourOf(kUndrawableShade));
    EXPECT_GT(shaded, 94 * 8 * 16);
}

// The cells rendered on workers, each with a font of its own, are drawn in
// code order: the same bytes with one thread and with several, run after run.
TEST(Grid, SameBytesWithOneWorkerAndWithSeveral) {
    TempDir dir;
    const auto chart = [&dir](const std::vector<std::string>& args, const std::string& jobs) {
        std::vector<std::string> all = {"-jobs", jobs};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = Dump(dir, all).making({"-o", "g.png"}).run();
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir / "g.png");
    };
    const std::vector<std::string> every = {"-grid", "all", kFont, "12"};
    const std::string one = chart(every, "1");
    ASSERT_GT(one.size(), 1000u);
    for (const char* jobs : {"2", "3", "8"}) EXPECT_EQ(chart(every, jobs), one) << jobs << " jobs";
    for (int run = 0; run < 20; ++run) ASSERT_EQ(chart(every, "4"), one) << "run " << run;
    SKIP_IF_MISSING(missingFonts({"collection"}));
    const std::vector<std::string> cjk = {"-grid", "U+4E00", fontFile("collection"), "9"};
    EXPECT_EQ(chart(cjk, "3"), chart(cjk, "1"));
}

}  // namespace
