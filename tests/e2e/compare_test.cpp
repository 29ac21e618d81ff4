// -compare over versions of DejaVu Sans made with fontTools: the characters
// whose glyph images differ are those the library draws differently, each
// pixel count ImageMagick's compare -metric AE of the two images laid at
// their baselines; characters one face lacks, and the same file.
#include "fixtures.h"
#include "font_tools.h"
#include "image_files.h"
#include "needs.h"
#include "processes.h"
#include "test_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// DejaVu Sans with o widened by 30%, a moved 150 units right, z removed from
// the map and U+E000 added (mapped to A).
RunResult makeVersion(const std::string& path) {
    return runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "glyf, hmtx = f['glyf'], f['hmtx']\n"
        "o = glyf['o']\n"
        "o.coordinates.scale((1.3, 1))\n"
        "o.recalcBounds(glyf)\n"
        "w, lsb = hmtx['o']\n"
        "hmtx['o'] = (int(w * 1.3), o.xMin)\n"
        "a = glyf['a']\n"
        "a.coordinates.translate((150, 0))\n"
        "a.recalcBounds(glyf)\n"
        "w, lsb = hmtx['a']\n"
        "hmtx['a'] = (w, a.xMin)\n"
        "for t in f['cmap'].tables:\n"
        "    if t.isUnicode():\n"
        "        t.cmap.pop(ord('z'), None)\n"
        "        t.cmap[0xE000] = 'A'\n"
        "f.save(sys.argv[2])\n",
        {SANS_FONT, path});
}

// The glyph alone as the library draws it, as a grid's cell is.
SDL_Surface* alone(TTF_Font* font, char32_t code) {
    const Uint16 text[] = {static_cast<Uint16>(code), 0};
    return TTF_RenderUNICODE_Shaded(font, text, {0, 0, 0, 0}, {255, 255, 255, 0});
}

// image on a canvas of width x height, its baseline at row ascent, as a BMP.
void writeOnCanvas(SDL_Surface* image, int imageAscent, int width, int height, int ascent,
                   const std::string& path) {
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_SetColors(canvas, image->format->palette->colors, 0, 256);
    SDL_FillRect(canvas, nullptr, 0);
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            static_cast<Uint8*>(canvas->pixels)[(y + ascent - imageAscent) * canvas->pitch + x] =
                static_cast<Uint8*>(image->pixels)[y * image->pitch + x];
    SDL_SaveBMP(canvas, path.c_str());
    SDL_FreeSurface(canvas);
}

TEST(Compare, DifferingCharactersAndTheirPixelsAreImageMagicks) {
    SKIP_IF_MISSING(whyNoFontTools(), missingCommand("/usr/bin/compare", "imagemagick"));
    TempDir dir;
    const std::string b = dir / "b.ttf";
    const RunResult made = makeVersion(b);
    ASSERT_EQ(made.status, 0) << made.err;
    const RunResult r =
        runToEnd(fontglanceRun({"-compare", b, "-o", dir / "c.png", SANS_FONT}, ""));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<char32_t, long> differs;
    std::vector<std::string> onlyA, onlyB;
    std::string last;
    for (const std::string& line : linesOf(r.out)) {
        unsigned code = 0;
        long pixels = 0;
        if (std::sscanf(line.c_str(), "differs: U+%X %ld px", &code, &pixels) == 2)
            differs[code] = pixels;
        else if (line.rfind("only in a: ", 0) == 0)
            onlyA.push_back(line.substr(11));
        else if (line.rfind("only in b: ", 0) == 0)
            onlyB.push_back(line.substr(11));
        last = line;
    }
    EXPECT_EQ(onlyA, std::vector<std::string>{"U+007A"});
    EXPECT_EQ(onlyB, std::vector<std::string>{"U+E000"});
    // Every character of both as the library draws it alone: those whose
    // images differ (o, a, and the accented letters built of them).
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* fa = TTF_OpenFont(SANS_FONT, 18);
    TTF_Font* fb = TTF_OpenFont(b.c_str(), 18);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    std::vector<char32_t> expected;
    for (char32_t code = 0x20; code < 0x250; ++code) {
        if (!TTF_GlyphIsProvided(fa, static_cast<Uint16>(code)) || code == 'z') continue;
        SDL_Surface* ia = alone(fa, code);
        SDL_Surface* ib = alone(fb, code);
        bool same = ia && ib && ia->w == ib->w && ia->h == ib->h;
        for (int y = 0; same && y < ia->h; ++y)
            same = std::equal(static_cast<Uint8*>(ia->pixels) + y * ia->pitch,
                              static_cast<Uint8*>(ia->pixels) + y * ia->pitch + ia->w,
                              static_cast<Uint8*>(ib->pixels) + y * ib->pitch);
        if (!same) expected.push_back(code);
        SDL_FreeSurface(ia);
        SDL_FreeSurface(ib);
    }
    std::vector<char32_t> found;
    for (const auto& [code, pixels] : differs)
        if (code < 0x250) found.push_back(code);
    EXPECT_EQ(found, expected);
    ASSERT_TRUE(std::count(expected.begin(), expected.end(), U'o') == 1);
    // Each count is ImageMagick's, of the two images on one canvas at their baselines.
    for (const char32_t code : {U'o', U'a', U'\u00F6', U'\u00E1'}) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        SDL_Surface* ia = alone(fa, code);
        SDL_Surface* ib = alone(fb, code);
        const int ascent = std::max(TTF_FontAscent(fa), TTF_FontAscent(fb));
        const int width = std::max(ia->w, ib->w);
        const int height =
            ascent + std::max(ia->h - TTF_FontAscent(fa), ib->h - TTF_FontAscent(fb));
        writeOnCanvas(ia, TTF_FontAscent(fa), width, height, ascent, dir / "a.bmp");
        writeOnCanvas(ib, TTF_FontAscent(fb), width, height, ascent, dir / "b.bmp");
        SDL_FreeSurface(ia);
        SDL_FreeSurface(ib);
        const RunResult ae = runCommand(
            {"/usr/bin/compare", "-metric", "AE", dir / "a.bmp", dir / "b.bmp", "null:"});
        EXPECT_EQ(std::to_string(differs[code]), ae.err);
    }
    TTF_CloseFont(fa);
    TTF_CloseFont(fb);
    EXPECT_EQ(last.rfind("characters: ", 0), 0u) << last;
    EXPECT_NE(last.find(std::to_string(differs.size()) + " differ, 1 only in a, 1 only in b"),
              std::string::npos)
        << last;
}

// The same file: nothing differs, the frame is drawn, status 0.
TEST(Compare, TheSameFileDiffersNowhere) {
    TempDir dir;
    const RunResult r =
        runToEnd(fontglanceRun({"-compare", SANS_FONT, "-o", dir / "c.png", SANS_FONT, "18"}, ""));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_NE(lines[0].find(" in both, 0 differ, 0 only in a, 0 only in b; "), std::string::npos)
        << lines[0];
    EXPECT_GT(readFile(dir / "c.png").size(), 1000u);
}

}  // namespace

namespace {

long pixelsOfColour(const std::string& png, uint32_t colour) {
    const DecodedImage image = readPng(png);
    EXPECT_TRUE(image.error.empty()) << image.error;
    return std::count(image.pixels.begin(), image.pixels.end(), colour);
}

// The differing pixels stand in their own colour, nowhere when the faces are
// the same; -compareindex chooses b's face of a collection.
TEST(Compare, DifferencesInTheirOwnColourAndBsFace) {
    SKIP_IF_MISSING(missingFonts({"collection"}));
    TempDir dir;
    const std::string ttc = fontFile("collection");
    const auto run = [&](const std::string& index) {
        const RunResult r = runToEnd(fontglanceRun(
            {"-compare", ttc, "-compareindex", index, "-o", dir / "c.png", ttc, "18", "Hello"},
            ""));
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(r.out.rfind("characters: "));
    };
    const uint32_t red = 230u << 16 | 0 << 8 | 60;
    const std::string same = run("0");
    EXPECT_NE(same.find(" 0 differ,"), std::string::npos) << same;
    EXPECT_EQ(pixelsOfColour(dir / "c.png", red), 0);
    // Face 1 is the monospaced one: its Latin letters differ.
    const std::string mono = run("1");
    EXPECT_EQ(mono.find(" 0 differ,"), std::string::npos) << mono;
    EXPECT_GT(pixelsOfColour(dir / "c.png", red), 100);
    // A face b's file lacks is refused as -index refuses one of a's.
    const RunResult none = runToEnd(fontglanceRun(
        {"-compare", ttc, "-compareindex", "02", "-o", dir / "n.png", ttc, "18", "Hello"}, ""));
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "Couldn't load 18 pt font from " + ttc + ": no face 2 (the file holds 2)\n");
    EXPECT_EQ(none.out, "");
}

}  // namespace

namespace {

// -var applies to both faces, each read against its own axes: the same
// variable font at one instance differs nowhere, at another from its
// default everywhere the weight shows; a face without the axis is refused.
TEST(Compare, AnInstanceOnBothSides) {
    SKIP_IF_MISSING(missingFonts({"variable"}));
    TempDir dir;
    const std::string inter = fontFile("variable");
    const RunResult same = runToEnd(fontglanceRun(
        {"-compare", inter, "-var", "wght=700", "-o", dir / "c.png", inter, "18"}, ""));
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find(" 0 differ, 0 only in a, 0 only in b;"), std::string::npos) << same.out;
    const RunResult refused = runToEnd(fontglanceRun(
        {"-compare", SANS_FONT, "-var", "wght=700", "-o", dir / "c.png", inter, "18"}, ""));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "Couldn't set wght: the face has no axes\n");
    // A named instance (an index's upper bits) is each side's own: Thin
    // against the default differs, Thin against Thin does not.
    const auto compared = [&](const std::vector<std::string>& indexes) {
        std::vector<std::string> args = {"-compare", inter, "-compareindex", "65536"};
        args.insert(args.end(), indexes.begin(), indexes.end());
        args.insert(args.end(), {"-o", dir / "c.png", inter, "18"});
        const RunResult r = runToEnd(fontglanceRun(args, ""));
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(r.out.rfind("characters: "));
    };
    EXPECT_EQ(compared({}).find(" 0 differ,"), std::string::npos);
    EXPECT_NE(compared({"-index", "65536"}).find(" 0 differ, 0 only in a, 0 only in b;"),
              std::string::npos);
}

}  // namespace
