// The glyph dump without a display: the files, their bytes, and every
// failure to write them visible in the status and on standard error.
#include "fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

std::string glyphFile(int code) { return "glyph-" + std::to_string(code) + ".bmp"; }

std::vector<std::string> allGlyphFiles() {
    std::vector<std::string> names;
    for (int code = 48; code <= 122; ++code) names.push_back(glyphFile(code));
    std::sort(names.begin(), names.end());
    return names;
}

// The renderer's own image of one code, made here with the same settings.
SDL_Surface* expectedGlyph(const InProcessFont& font, const FontSettings& s, int code) {
    applyFontSettings(font.get(), s);
    return TTF_RenderGlyph_Shaded(font.get(), static_cast<Uint16>(code), s.fg, s.bg);
}

// Each written file is byte for byte what SDL's writer makes of the renderer's
// image, and reads back with that image's size and pixels.
void expectGlyphFiles(const TempDir& dir, const FontSettings& s,
                      const std::vector<int>& skip = {}) {
    InProcessFont font(kFont.c_str(), s.size);
    for (int code = 48; code <= 122; ++code) {
        if (std::find(skip.begin(), skip.end(), code) != skip.end()) continue;
        SCOPED_TRACE(code);
        const std::string path = dir / glyphFile(code);
        SDL_Surface* expected = expectedGlyph(font, s, code);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(readFile(path), bmpBytes(expected));
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->w, expected->w);
        EXPECT_EQ(loaded->h, expected->h);
        EXPECT_EQ(loaded->format->BitsPerPixel, 8);
        ASSERT_EQ(loaded->format->palette->ncolors, 256);
        for (int y = 0; y < expected->h; ++y) {
            const auto* a = static_cast<Uint8*>(loaded->pixels) + y * loaded->pitch;
            const auto* b = static_cast<Uint8*>(expected->pixels) + y * expected->pitch;
            for (int x = 0; x < expected->w; ++x) {
                const SDL_Color& ca = loaded->format->palette->colors[a[x]];
                const SDL_Color& cb = expected->format->palette->colors[b[x]];
                ASSERT_TRUE(ca.r == cb.r && ca.g == cb.g && ca.b == cb.b) << x << "," << y;
            }
        }
        SDL_FreeSurface(loaded);
        SDL_FreeSurface(expected);
    }
}

// A dump run in dir; with faults or a log, under the fault-injection library.
RunResult dumpIn(const TempDir& dir, std::vector<std::string> args, const std::string& fail = "",
                 const std::string& log = "") {
    args.insert(args.begin(), "-dump");
    ChildProcess::Options run = fontglanceRun(args);
    run.workDir = dir.path();
    if (!fail.empty() || !log.empty()) injectFaults(run, fail, log);
    return runToEnd(run);
}

TEST(GlyphDump, DefaultsWriteExactly75FilesSilently) {
    TempDir dir;
    const RunResult r = dumpIn(dir, {kFont});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    expectGlyphFiles(dir, FontSettings{});

    // An independent reader agrees on the sizes.
    InProcessFont font(kFont.c_str(), 18);
    ChildProcess::Options identify;
    identify.program = "/usr/bin/identify";
    identify.argv = {"identify", "-format", "%f %w %h\n"};
    for (const std::string& name : allGlyphFiles()) identify.argv.push_back(dir / name);
    const RunResult id = runToEnd(identify);
    ASSERT_EQ(id.status, 0) << id.err;
    std::string expected;
    for (const std::string& name : allGlyphFiles()) {
        SDL_Surface* g = expectedGlyph(font, FontSettings{}, std::stoi(name.substr(6)));
        expected += name + " " + std::to_string(g->w) + " " + std::to_string(g->h) + "\n";
        SDL_FreeSurface(g);
    }
    EXPECT_EQ(id.out, expected);
}

TEST(GlyphDump, StylesOutlineHintingAndColoursApply) {
    TempDir dir;
    const RunResult r =
        dumpIn(dir, {"-b", "-i", "-u", "-s", "-outline", "2", "-hintmono", "-nokerning", "-fgcol",
                     "300,-1,0", "-bgcol", "0,0,80", kFont, "30"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    FontSettings s;
    s.size = 30;
    s.style = 15;
    s.outline = 2;
    s.kerning = 0;
    s.hinting = 2;
    s.fg = {44, 255, 0, 0};
    s.bg = {0, 0, 80, 0};
    expectGlyphFiles(dir, s);
}

TEST(GlyphDump, SolidEncodingAndTextHaveNoEffect) {
    TempDir plain, other;
    ASSERT_EQ(dumpIn(plain, {kFont, "24"}).status, 0);
    const RunResult r = dumpIn(other, {"-solid", "-utf8", kFont, "24", "Hello \xc3\xa9"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(listDir(other.path()), allGlyphFiles());
    for (const std::string& name : allGlyphFiles())
        EXPECT_EQ(readFile(other / name), readFile(plain / name)) << name;
    TempDir unicode;
    ASSERT_EQ(dumpIn(unicode, {"-unicode", kFont, "24", "\xff\xfe"}).status, 0);
    for (const std::string& name : allGlyphFiles())
        EXPECT_EQ(readFile(unicode / name), readFile(plain / name)) << name;
}

TEST(GlyphDump, ExistingFileIsReplaced) {
    TempDir dir;
    writeFile(dir / "glyph-48.bmp", std::string(100000, 'x'));
    EXPECT_EQ(dumpIn(dir, {kFont}).status, 0);
    expectGlyphFiles(dir, FontSettings{});
}

TEST(GlyphDump, UnwritableFilesAreReportedAndTheRestWritten) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "glyph-50.bmp").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/full", (dir / "glyph-60.bmp").c_str()), 0);
    const RunResult r = dumpIn(dir, {kFont});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Couldn't write glyph-50.bmp: Couldn't open glyph-50.bmp\n"
              "Couldn't write glyph-60.bmp: Error seeking in datastream\n");
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    expectGlyphFiles(dir, FontSettings{}, {50, 60});
}

TEST(GlyphDump, GlyphWithoutImageIsSkippedSilently) {
    TempDir dir;
    const RunResult r = dumpIn(dir, {kFont}, "TTF_RenderGlyph_Shaded:3", "/dev/null");  // code 50
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected = allGlyphFiles();
    expected.erase(std::find(expected.begin(), expected.end(), "glyph-50.bmp"));
    EXPECT_EQ(listDir(dir.path()), expected);
    expectGlyphFiles(dir, FontSettings{}, {50});
}

TEST(GlyphDump, ReleasesEveryImageAndThenTheFontAndLibraries) {
    TempDir dir;
    const std::string log = dir / "calls.log";
    ASSERT_EQ(dumpIn(dir, {kFont}, "", log).status, 0);
    EXPECT_EQ(readLines(log), resourceCalls(75));
}

}  // namespace
