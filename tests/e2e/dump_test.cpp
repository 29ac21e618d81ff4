// The glyph dump without a display: the files, their bytes, and every
// failure to write them visible in the status and on standard error.
#include "fixtures.h"
#include "test_fonts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

std::string glyphFile(int code) { return "glyph-" + std::to_string(code) + ".bmp"; }

// A dump frees each glyph's image once it is written.
std::vector<std::string> glyphImages(size_t count) {
    return std::vector<std::string>(count, "glyph image");
}

std::vector<std::string> allGlyphFiles() {
    std::vector<std::string> names;
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code)
        names.push_back(glyphFile(code));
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
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code) {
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

TEST(GlyphDump, DefaultsWriteExactly75FilesSilently) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/identify", "imagemagick"));
    TempDir dir;
    const RunResult r = Dump(dir, {kFont}).run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    expectGlyphFiles(dir, FontSettings{});

    // An independent reader agrees on the sizes.
    InProcessFont font(kFont.c_str(), 18);
    std::vector<std::string> identify = {"/usr/bin/identify", "-format", "%f %w %h\n"};
    for (const std::string& name : allGlyphFiles()) identify.push_back(dir / name);
    const RunResult id = runCommand(identify);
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
        Dump(dir, {"-b", "-i", "-u", "-s", "-outline", "2", "-hintmono", "-nokerning", "-fgcol",
                   "300,-1,0", "-bgcol", "0,0,80", kFont, "30"})
            .run();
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
    ASSERT_EQ(Dump(plain, {kFont, "24"}).run().status, 0);
    const RunResult r = Dump(other, {"-solid", "-utf8", kFont, "24", "Hello \xc3\xa9"}).run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(listDir(other.path()), allGlyphFiles());
    for (const std::string& name : allGlyphFiles())
        EXPECT_EQ(readFile(other / name), readFile(plain / name)) << name;
    TempDir unicode;
    ASSERT_EQ(Dump(unicode, {"-unicode", kFont, "24", "\xff\xfe"}).run().status, 0);
    for (const std::string& name : allGlyphFiles())
        EXPECT_EQ(readFile(unicode / name), readFile(plain / name)) << name;
}

// -index chooses the face of a collection: its dump is that face's own, byte
// for byte; past the last face the run says how many the file holds.
TEST(FontCollection, DumpOfAFaceIsThatFacesOwnDump) {
    SKIP_IF_MISSING(whyNoFontTools());
    const TwoFaceCollection two;
    ASSERT_EQ(two.made().status, 0) << two.made().err;
    const std::string& collection = two.path();
    struct Face {
        std::vector<std::string> options;
        std::string ownFile;
    };
    for (const Face& f :
         {Face{{}, kFont}, Face{{"-index", "0"}, kFont}, Face{{"-index", "1"}, SERIF_BOLD_FONT}}) {
        SCOPED_TRACE(::testing::PrintToString(f.options));
        TempDir own, chosen;
        ASSERT_EQ(Dump(own, {f.ownFile, "24"}).run().status, 0);
        std::vector<std::string> args = f.options;
        args.insert(args.end(), {collection, "24"});
        const RunResult r = Dump(chosen, args).run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(listDir(chosen.path()), allGlyphFiles());
        for (const std::string& name : allGlyphFiles())
            EXPECT_EQ(readFile(chosen / name), readFile(own / name)) << name;
    }
    // Past the last face, counted by the first; a named instance (the upper
    // bits) that face 0 lacks, counted by FreeType; beyond what an index can
    // be; a single font.
    const std::vector<std::string> missingFace = {
        "SDL_Init",      "TTF_Init", "TTF_OpenFontIndex", "TTF_OpenFont",
        "TTF_CloseFont", "TTF_Quit", "SDL_Quit"};
    struct Missing {
        std::string index, path, err;
        std::vector<std::string> calls;
    };
    const std::string load = "Couldn't load 18 pt font from ";
    // Never offered to the library: only the count of faces is asked for.
    const std::vector<std::string> beyondAnyFace = {"SDL_Init",      "TTF_Init", "TTF_OpenFont",
                                                    "TTF_CloseFont", "TTF_Quit", "SDL_Quit"};
    // Any number of digits means the same on every architecture.
    const std::string holds2 = " (the file holds 2)\n";
    for (const Missing& m :
         {Missing{"2", collection, load + collection + ": no face 2" + holds2, missingFace},
          Missing{"65536",
                  collection,
                  load + collection + ": no face 65536 (face 0 has 0 named instances)\n",
                  {"SDL_Init", "TTF_Init", "TTF_OpenFontIndex", "TTF_OpenFont", "TTF_CloseFont",
                   "FT_Init_FreeType", "FT_Done_Face", "FT_Done_FreeType", "TTF_Quit", "SDL_Quit"}},
          Missing{"0002147483648", collection, load + collection + ": no face 2147483648" + holds2,
                  beyondAnyFace},
          Missing{"99999999999999999999", collection,
                  load + collection + ": no face 99999999999999999999" + holds2, beyondAnyFace},
          Missing{"1", kFont, load + kFont + ": no face 1 (the file holds 1)\n", missingFace},
          Missing{"1",
                  "/no/such.ttc",
                  load + "/no/such.ttc: Couldn't open /no/such.ttc\n",
                  {"SDL_Init", "TTF_Init", "TTF_OpenFontIndex", "TTF_OpenFont", "TTF_Quit",
                   "SDL_Quit"}}}) {
        SCOPED_TRACE(m.index + " " + m.path);
        for (const bool dump : {true, false}) {
            TempDir dir;
            const Dump run = Dump(dir, {"-index", m.index, m.path}).logging(dir / "calls.log");
            const RunResult r = runToEnd(dump ? run.options() : run.asPreview());
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, m.err);
            EXPECT_EQ(readLines(dir / "calls.log"), m.calls);
        }
    }
}

TEST(GlyphDump, ExistingFilesAndLinksAreReplacedNeverFollowed) {
    TempDir dir;
    writeFile(dir / "glyph-48.bmp", std::string(100000, 'x'));
    ASSERT_EQ(chmod((dir / "glyph-48.bmp").c_str(), 0604), 0);
    // A file with a second name and a stricter mode: the dump makes a new file
    // of the old one's mode.
    writeFile(dir / "glyph-49.bmp", "old");
    ASSERT_EQ(chmod((dir / "glyph-49.bmp").c_str(), 0600), 0);
    ASSERT_EQ(link((dir / "glyph-49.bmp").c_str(), (dir / "kept").c_str()), 0);
    // A link aimed at a file of the user's must not write into it.
    TempDir elsewhere;
    writeFile(elsewhere / "precious", "precious");
    ASSERT_EQ(symlink((elsewhere / "precious").c_str(), (dir / "glyph-50.bmp").c_str()), 0);
    ASSERT_EQ(symlink((elsewhere / "missing").c_str(), (dir / "glyph-51.bmp").c_str()), 0);

    const mode_t oldMask = umask(027);
    const RunResult r = Dump(dir, {kFont}).run();
    umask(oldMask);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected = allGlyphFiles();
    expected.push_back("kept");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDir(dir.path()), expected);  // no temporary file is left either
    expectGlyphFiles(dir, FontSettings{});
    EXPECT_EQ(readFile(elsewhere / "precious"), "precious");
    EXPECT_EQ(listDir(elsewhere.path()), std::vector<std::string>{"precious"});
    EXPECT_EQ(readFile(dir / "kept"), "old");
    // A replaced file keeps its mode; a link's or a new file's is 0666 less the umask.
    for (const auto& [code, mode] : std::vector<std::pair<int, mode_t>>{
             {48, 0604}, {49, 0600}, {50, 0640}, {51, 0640}, {122, 0640}}) {
        SCOPED_TRACE(code);
        struct stat st;
        ASSERT_EQ(lstat((dir / glyphFile(code)).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

// The system's own words for a file that cannot be written; the dump goes on.
TEST(GlyphDump, UnwritableFilesAreReportedAndTheRestWritten) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "glyph-50.bmp").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "glyph-60.bmp").c_str(), 0755), 0);
    writeFile(dir / "glyph-60.bmp/inside", "");
    const RunResult r = Dump(dir, {kFont}).run();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Couldn't write glyph-50.bmp: Is a directory\n"
              "Couldn't write glyph-60.bmp: Is a directory\n");
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    EXPECT_EQ(listDir(dir / "glyph-60.bmp"), std::vector<std::string>{"inside"});
    expectGlyphFiles(dir, FontSettings{}, {50, 60});
}

TEST(GlyphDump, DirectoryTheUserCannotWriteIsReportedForEachGlyph) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (setpriv --reuid needs it)" : "");
    TempDir dir, bin;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // root's, open to read only
    const RunResult r = runToEnd(asNobody(Dump(dir, {kFont}).options(), bin));
    std::string expected;
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code)
        expected += "Couldn't write " + glyphFile(code) + ": Permission denied\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
}

TEST(GlyphDump, FullFileSystemKeepsTheEarlierFilesWhole) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (mounting a small file system needs it)" : "");
    SmallFileSystem fs("400k");
    ASSERT_TRUE(fs.mounted()) << fs.error();
    const TempDir& dir = fs.dir();
    ASSERT_EQ(Dump(dir, {kFont}).run().status, 0);
    const RunResult r = Dump(dir, {kFont, "100"}).run();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(listDir(dir.path()), allGlyphFiles());  // no temporary file is left
    // Each file is whole: the new glyph where it was written, else the old one.
    InProcessFont small(kFont.c_str(), 18), large(kFont.c_str(), 100);
    std::string expectedErr;
    int kept = 0;
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code) {
        SCOPED_TRACE(code);
        SDL_Surface* before = expectedGlyph(small, FontSettings{}, code);
        SDL_Surface* after = expectedGlyph(large, FontSettings{}, code);
        const std::string bytes = readFile(dir / glyphFile(code));
        if (bytes == bmpBytes(before)) {
            ++kept;
            expectedErr += "Couldn't write " + glyphFile(code) + ": No space left on device\n";
        } else {
            EXPECT_EQ(bytes, bmpBytes(after));
        }
        SDL_FreeSurface(before);
        SDL_FreeSurface(after);
    }
    EXPECT_GT(kept, 0);
    EXPECT_EQ(r.err, expectedErr);
}

// A render that returns no image is a failure: reported, and the dump goes on.
TEST(GlyphDump, FailedRendersAreReportedAndTheRestWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string fail;
        FontSettings settings;
    };
    FontSettings largest;
    largest.size = 65535;  // opens, but no glyph can be rendered that large
    FontSettings wide;
    wide.outline = 1000;  // some glyphs are too large to render with it
    const std::vector<Case> cases = {
        {{kFont}, "TTF_RenderGlyph_Shaded:3", FontSettings{}},
        {{kFont, "65535"}, "", largest},
        {{"-outline", "1000", kFont}, "", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        TempDir dir;
        const RunResult r = Dump(dir, c.args).failing(c.fail).logging(dir / "calls.log").run();
        // What the library itself says of each code with these settings.
        InProcessFont font(kFont.c_str(), c.settings.size);
        std::string expectedErr;
        std::vector<std::string> files = {"calls.log"};
        std::vector<int> failed;
        for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code) {
            SDL_Surface* image = expectedGlyph(font, c.settings, code);
            if (image == nullptr || (c.fail != "" && code == 50)) {
                expectedErr +=
                    "Couldn't render glyph " + std::to_string(code) + ": " +
                    (image == nullptr ? SDL_GetError() : "injected TTF_RenderGlyph_Shaded") + "\n";
                failed.push_back(code);
            } else {
                files.push_back(glyphFile(code));
            }
            SDL_FreeSurface(image);
        }
        ASSERT_FALSE(failed.empty());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, expectedErr);
        EXPECT_EQ(listDir(dir.path()), files);
        EXPECT_EQ(readLines(dir / "calls.log"),
                  callsFreeing(glyphImages(kDumpedGlyphs - failed.size())));
        if (c.settings.size == 18 && c.settings.outline == 0)
            expectGlyphFiles(dir, c.settings, failed);
    }
}

// SIGINT or SIGTERM during the third render: that glyph is finished, the rest
// are not begun, everything is released, and the run ends by the signal. A
// render the signal made fail is no failure of its own: the interruption is.
TEST(GlyphDump, InterruptionStopsBeforeTheNextGlyph) {
    for (const auto& [signal, renderFails] :
         {std::pair{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}}) {
        SCOPED_TRACE(std::to_string(signal) + (renderFails ? ", the render failing" : ""));
        TempDir dir;
        ChildProcess app(Dump(dir, {kFont})
                             .logging(dir / "calls.log")
                             .raising("TTF_RenderGlyph_Shaded:3", signal)
                             .failing(renderFails ? "TTF_RenderGlyph_Shaded:3" : "")
                             .options());
        EXPECT_EQ(app.wait(), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), signal);
        EXPECT_EQ(app.err(), "Couldn't finish glyph dump: interrupted\n");
        std::vector<std::string> files = {"calls.log", "glyph-48.bmp", "glyph-49.bmp"};
        if (!renderFails) files.push_back("glyph-50.bmp");
        EXPECT_EQ(listDir(dir.path()), files);
        EXPECT_EQ(readLines(dir / "calls.log"), callsFreeing(glyphImages(renderFails ? 2 : 3)));
        std::vector<int> notWritten;
        for (int code = renderFails ? 50 : 51; code <= kLastDumpedCode; ++code)
            notWritten.push_back(code);
        expectGlyphFiles(dir, FontSettings{}, notWritten);
    }
}

TEST(GlyphDump, ReleasesEveryImageAndThenTheFontAndLibraries) {
    TempDir dir;
    const std::string log = dir / "calls.log";
    ASSERT_EQ(Dump(dir, {kFont}).logging(log).run().status, 0);
    EXPECT_EQ(readLines(log), callsFreeing(glyphImages(kDumpedGlyphs)));
}

}  // namespace

namespace {

// Hidden temporary files left in dir.
std::vector<std::string> hiddenFiles(const TempDir& dir) {
    std::vector<std::string> hidden;
    for (const std::string& name : listDir(dir.path()))
        if (name[0] == '.') hidden.push_back(name);
    return hidden;
}

std::vector<std::string> glyphFilesUpTo(int last) {
    std::vector<std::string> names;
    for (int code = kFirstDumpedCode; code <= last; ++code) names.push_back(glyphFile(code));
    std::sort(names.begin(), names.end());
    return names;
}

// A signal raised during the program's n-th call of a function: while the
// libraries start (before any glyph), or while a glyph file is renamed into
// place. Each is recorded, the dump stops before the next glyph, leaves no
// hidden file and ends by the signal.
TEST(GlyphDump, SignalsFromStartToRenameEndTheDumpBetweenGlyphs) {
    struct Case {
        std::string raise;
        int signal;
        int lastFile;  // 47: none
    };
    const std::vector<Case> cases = {
        {"TTF_Init:1", SIGINT, 47}, {"TTF_Init:1", SIGTERM, 47}, {"rename:3", SIGHUP, 50},
        {"rename:3", SIGQUIT, 50},  {"rename:1", SIGINT, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise + " " + std::to_string(c.signal));
        TempDir dir;
        ChildProcess app(Dump(dir, {kFont}).raising(c.raise, c.signal).options());
        EXPECT_EQ(app.wait(), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), c.signal);
        EXPECT_EQ(app.err(), "Couldn't finish glyph dump: interrupted\n");
        EXPECT_EQ(listDir(dir.path()), glyphFilesUpTo(c.lastFile));
    }
}

// Said by the shell of a run when the fault library reached it, not just the program.
const char* const kUnlessPreloaded =
    "; if grep -qa LD_PRELOAD= /proc/$$/environ; then echo 'the shell was preloaded' >&2; fi";

// Started with a signal ignored (a script's trap "", nohup), the dump keeps
// it ignored: the same signals leave all 75 files and status 0.
TEST(GlyphDump, SignalsIgnoredAtStartStayIgnored) {
    for (const auto& [trap, signal] :
         {std::pair{"INT", SIGINT}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}, {"TERM", SIGTERM}}) {
        SCOPED_TRACE(trap);
        TempDir dir;
        const RunResult r = Dump(dir, {kFont})
                                .afterShell(std::string("trap '' ") + trap + kUnlessPreloaded)
                                .raising("rename:3", signal)
                                .run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(listDir(dir.path()), allGlyphFiles());
    }
}

// An open that waits for ever (a FIFO nobody writes) gives way to a signal.
TEST(GlyphDump, SignalDuringTheFontsOpenEndsTheDump) {
    TempDir dir;
    const std::string fifo = dir / "font.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess app(Dump(dir, {fifo}).options());
    // The open has begun once the process sleeps with the FIFO open pending.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string state;
    while (std::chrono::steady_clock::now() < deadline) {
        state = readFile("/proc/" + std::to_string(app.pid()) + "/wchan");
        if (state == "wait_for_partner" || state.find("fifo") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.wait(std::chrono::seconds(10)), -1);
    EXPECT_FALSE(app.hung()) << "waiting in " << state;
    EXPECT_EQ(app.signal(), SIGTERM);
    EXPECT_EQ(app.err(), "Couldn't finish glyph dump: interrupted\n");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"font.ttf"});
}

// A signal that came before the font's open: the file is never opened (a FIFO
// nobody writes would hold the open for ever), and the run ends by the signal.
TEST(FontOpen, SignalBeforeItEndsTheRunWithoutOpening) {
    TempDir dir;
    const std::string fifo = dir / "font.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool dump : {true, false}) {
        SCOPED_TRACE(dump ? "dump" : "preview");
        const Dump run = Dump(dir, {fifo}).raising("TTF_Init:1", SIGTERM);
        ChildProcess app(dump ? run.options() : run.asPreview());
        EXPECT_EQ(app.wait(std::chrono::seconds(10)), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), SIGTERM);
        EXPECT_EQ(app.err(), dump ? "Couldn't finish glyph dump: interrupted\n" : "");
    }
}

// A file-size limit makes each write fail like any other, not a signal.
TEST(GlyphDump, FileSizeLimitIsAWriteFailure) {
    TempDir dir;
    const RunResult r = Dump(dir, {kFont, "200"}).afterShell("ulimit -f 1").run();
    EXPECT_EQ(r.status, 2);
    // Files of 1024 bytes at most are written; every larger one is reported.
    FontSettings settings;
    settings.size = 200;
    InProcessFont font(kFont.c_str(), settings.size);
    std::string expected;
    std::vector<std::string> written;
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code) {
        SDL_Surface* g = expectedGlyph(font, settings, code);
        if (bmpBytes(g).size() > 1024)
            expected += "Couldn't write " + glyphFile(code) + ": File too large\n";
        else
            written.push_back(glyphFile(code));
        SDL_FreeSurface(g);
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(listDir(dir.path()), written);
}

// A directory that refuses both the rename and the removal (append-only):
// the temporary file left behind is named, and the dump goes on.
TEST(GlyphDump, TemporaryFileThatCannotBeRemovedIsNamed) {
    TempDir dir;
    const RunResult r = Dump(dir, {kFont})
                            .failing("rename:2,unlink:1")
                            .with("FAULT_ERRNO", std::to_string(EPERM))
                            .run();
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> hidden = hiddenFiles(dir);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(std::regex_match(hidden[0], std::regex("\\.glyph-49\\.bmp\\.[A-Za-z0-9]{6}")))
        << hidden[0];
    EXPECT_EQ(r.err,
              "Couldn't write glyph-49.bmp: Operation not permitted\n"
              "Couldn't remove " +
                  hidden[0] + ": Operation not permitted\n");
    std::vector<std::string> expected = allGlyphFiles();
    expected.erase(std::find(expected.begin(), expected.end(), "glyph-49.bmp"));
    expected.push_back(hidden[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDir(dir.path()), expected);
}

// The same in a real append-only directory, where the file system has the attribute.
TEST(GlyphDump, AppendOnlyDirectoryNamesEveryFileLeft) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (chattr +a needs it)" : "");
    TempDir dir;
    const RunResult attr = runCommand({"/usr/bin/chattr", "+a", dir.path()});
    if (attr.status != 0) GTEST_SKIP() << "no append-only attribute here: " << attr.err;
    const RunResult r = Dump(dir, {kFont}).run();
    runCommand({"/usr/bin/chattr", "-a", dir.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(hiddenFiles(dir).size(), kDumpedGlyphs);
    for (const std::string& name : hiddenFiles(dir))
        EXPECT_NE(r.err.find("Couldn't remove " + name + ": Operation not permitted\n"),
                  std::string::npos)
            << name;
}

// Each file is written under a hidden name in the same directory, then renamed
// over its own: a reader never sees a half-written glyph file.
TEST(GlyphDump, EachFileIsWrittenHiddenBesideItAndRenamed) {
    TempDir dir, logs;
    ASSERT_EQ(Dump(dir, {kFont}).with("FAULT_RENAME_LOG", logs / "renames").run().status, 0);
    const std::vector<std::string> renames = readLines(logs / "renames");
    ASSERT_EQ(renames.size(), kDumpedGlyphs);
    const std::regex hidden("\\.(glyph-[0-9]+\\.bmp)\\.[A-Za-z0-9]{6} (glyph-[0-9]+\\.bmp)");
    for (size_t i = 0; i < renames.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(renames[i], m, hidden)) << renames[i];
        EXPECT_EQ(m[1], m[2]);
        EXPECT_EQ(m[2], "glyph-" + std::to_string(48 + i) + ".bmp");
    }
}

// A file whose image cannot be encoded, or whose close() fails (its last bytes
// lost), is reported like a write that failed; the dump goes on.
TEST(GlyphDump, FailedEncodeOrCloseIsAWriteFailure) {
    for (const auto& [fail, code, reason] : {std::tuple{"close:1", 48, "Input/output error"},
                                             {"SDL_SaveBMP_RW:2", 49, "injected SDL_SaveBMP_RW"}}) {
        SCOPED_TRACE(fail);
        TempDir dir;
        const RunResult r = Dump(dir, {kFont}).failing(fail).run();
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Couldn't write " + glyphFile(code) + ": " + reason + "\n");
        std::vector<std::string> expected = allGlyphFiles();
        expected.erase(std::find(expected.begin(), expected.end(), glyphFile(code)));
        EXPECT_EQ(listDir(dir.path()), expected);
    }
}

// The library keeps each rendered glyph until the font closes; the dump does not.
TEST(GlyphDump, HoldsOneGlyphAtATime) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory hides the program's";
#endif
    TempDir dir;
    ChildProcess app(Dump(dir, {kFont, "2000"}).options());
    ASSERT_EQ(app.wait(std::chrono::seconds(120)), 0) << app.err();
    size_t largest = 0;
    for (const std::string& name : listDir(dir.path()))
        largest = std::max(largest, readFile(dir / name).size());
    // The image, its encoding and the font library's working copy, over a base
    // of some 30 MB; all 75 glyphs together are several times more.
    const long boundKb = static_cast<long>(4 * largest / 1024) + 40 * 1024;
    EXPECT_LT(app.maxRssKb(), boundKb) << "largest file " << largest / 1024 << " kB";
}

// Bitmap fonts that the library asks for a size FreeType refuses come out as
// images of nothing although their metrics have ink.
TEST(GlyphDump, EmptyImagesOfGlyphsWithInkAreFailures) {
    SKIP_IF_MISSING(missingFonts({"terminus", "tex blanks"}));
    const std::string font = fontFile("terminus");
    TempDir dir;
    const RunResult r = Dump(dir, {font}).run();
    EXPECT_EQ(r.status, 2);
    std::string expected;
    for (int code = kFirstDumpedCode; code <= kLastDumpedCode; ++code)
        expected += "Couldn't render glyph " + std::to_string(code) +
                    ": the font library drew an empty image\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    // A TeX font that lacks many of the codes 48 to 122: their missing glyph is
    // rightly blank, and every file is written.
    const std::string blanks = fontFile("tex blanks");
    TempDir tex;
    const RunResult t = Dump(tex, {blanks, "18"}).run();
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.err, "");
    EXPECT_EQ(listDir(tex.path()), allGlyphFiles());
}

}  // namespace
