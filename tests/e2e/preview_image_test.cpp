// -o without a display: the image files, how they replace what was there, and
// every failure to write them. That their pixels are the window's is held by
// the display tests' first frames.
#include "damaged_fonts.h"
#include "fixtures.h"
#include "image_files.h"
#include "image_formats.h"
#include "test_fonts.h"
#include "text_encoding.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// A run in dir writing file, with no display and no video driver named.
Dump imageRun(const TempDir& dir, const std::string& file, std::vector<std::string> args) {
    return std::move(Dump(dir, std::move(args)).making({"-o", file}).onDriver(""));
}

std::string reportLineOf(int size, const std::string& text) {
    InProcessFont font(kFont.c_str(), size);
    SDL_Surface* image =
        TTF_RenderText_Shaded(font.get(), text.c_str(), {0, 0, 0, 0}, {255, 255, 255, 0});
    const std::string line = reportLine(font.get(), image);
    SDL_FreeSurface(image);
    return line;
}

// Pixels darker than mid-grey in the rows from top to bottom.
int darkPixels(const DecodedImage& image, int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x)
            dark += (image.pixels[static_cast<size_t>(y) * image.width + x] & 0xff) < 0x80;
    return dark;
}

TEST(PreviewImage, WrittenWithoutADisplayInEachFormatOfTheTable) {
    TempDir dir;
    const mode_t oldMask = umask(027);
    // The name's ending in either case (upper for every other row); a directory part is kept.
    mkdir((dir / "out").c_str(), 0755);
    std::vector<DecodedImage> images;
    std::vector<std::string> written;
    for (size_t i = 0; i < kImageFormatCount; ++i) {
        const ImageFormatRow& row = kImageFormats[i];
        SCOPED_TRACE(row.name);
        std::string ending = row.ending;
        if (i % 2 == 0)
            for (char& c : ending)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string file = "out/a" + std::to_string(i) + ending;
        const RunResult r = imageRun(dir, file, {kFont, "24", "Hello"}).run();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, reportLineOf(24, "Hello"));
        EXPECT_EQ(r.err, "");
        written.push_back(file.substr(4));
        // Each format's file is known by its own first bytes and read by a reader
        // of the test's own: a format added to the table needs both.
        const FormatReader* reader = readerOf(row.format);
        if (reader == nullptr) {
            ADD_FAILURE() << "no reader of " << row.name << " in this test";
            continue;
        }
        EXPECT_EQ(readFile(dir / file).rfind(reader->signature, 0), 0u) << "not " << row.name;
        images.push_back(reader->read(dir / file));
        ASSERT_EQ(images.back().error, "");
        struct stat st;
        ASSERT_EQ(stat((dir / file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);  // 0666 less the umask
    }
    umask(oldMask);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"out"});
    std::sort(written.begin(), written.end());
    EXPECT_EQ(listDir(dir / "out"), written);  // no hidden file
    ASSERT_FALSE(images.empty());
    const DecodedImage& a = images[0];
    for (const DecodedImage& image : images) {
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        EXPECT_TRUE(image.indexed);
        EXPECT_EQ(image.paletteSize, 256);
        EXPECT_TRUE(image.pixels == a.pixels);
    }
    EXPECT_EQ(a.pixels.at(0), 0xffffffu);     // the background
    EXPECT_GT(darkPixels(a, 0, 40), 100);     // the caption
    EXPECT_GT(darkPixels(a, 200, 280), 100);  // the text, centred
    EXPECT_EQ(darkPixels(a, 60, 200), 0);     // nothing between
}

// What a preview refuses, -o refuses with the same words and status, writing nothing.
TEST(PreviewImage, RefusedAsThePreviewIsRefused) {
    TempDir dir, fonts;
    const std::string load = "Couldn't load 18 pt font from ";
    std::vector<std::pair<std::vector<std::string>, std::pair<int, std::string>>> cases = {
        {{dir / "none.ttf"}, {2, load + dir / "none.ttf" + ": Couldn't open " + dir / "none.ttf"}},
        {{kFont, "70000"},
         {2, "Couldn't load 70000 pt font from " + kFont + ": point size must be 1 to 65535"}},
        {{"-index", "3", kFont}, {2, load + kFont + ": no face 3 (the file holds 1)"}},
        {{"-utf8", kFont, "18", "\xff"}, {1, "Couldn't read text as UTF-8"}},
        {{"-unicode", kFont, "18", std::string(1100, 'x')},
         {1, "Couldn't use iconv: Argument list too long"}},
        {{kFont, "18", ""}, {2, "Couldn't render text: Text has zero width"}},
        // The drawing guard: no advance widths, and the second glyph kerned left of the image.
        {{noAdvancesFont(fonts), "24", "AV"},
         {2, "Couldn't render text: a glyph would be drawn outside the image"}},
    };
    // A bitmap font the library draws as nothing at the size it asks for.
    const std::string noTerminus = missingFonts({"terminus"});
    if (noTerminus.empty())
        cases.push_back({{fontFile("terminus")},
                         {2, "Couldn't render text: the font library drew an empty image"}});
    for (const auto& [args, want] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = imageRun(dir, "x.png", args).run();
        const RunResult preview = runToEnd(Dump(dir, args).asPreview());
        EXPECT_EQ(r.status, want.first);
        EXPECT_EQ(r.err, want.second + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(preview.status, r.status);
        EXPECT_EQ(preview.err, r.err);
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
    SKIP_IF_MISSING(noTerminus);
}

// An outline the library would fail to stroke is refused as its render failure
// is, before any text is rendered: the renders fail by injection here, and
// their message would show had one been called. The limit depends on size and
// glyph ('x' at 18 pt: 600 draws, 650 does not).
TEST(PreviewImage, UndrawableOutlineIsRefusedBeforeAnyRender) {
    TempDir dir;
    for (const char* outline : {"650", "7800"}) {
        SCOPED_TRACE(outline);
        const std::vector<std::string> args = {"-outline", outline, kFont, "18", "x"};
        const RunResult image = imageRun(dir, "x.png", args).failing("TTF_RenderText_Shaded").run();
        const RunResult preview =
            runToEnd(Dump(dir, args).failing("TTF_RenderText_Shaded").asPreview());
        for (const RunResult* r : {&image, &preview}) {
            EXPECT_EQ(r->status, 2);
            EXPECT_EQ(r->err, "Couldn't render text: Couldn't find glyph\n");
            EXPECT_EQ(r->out, "");
        }
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
    // What the library draws is drawn: at 600, with -solid, whose rasterizer
    // takes any width, and italic at 650, whose sheared glyph it still strokes.
    InProcessFont italic(kFont.c_str(), 18);
    TTF_SetFontStyle(italic.get(), TTF_STYLE_ITALIC);
    TTF_SetFontOutline(italic.get(), 650);
    SDL_Surface* drawn = TTF_RenderText_Shaded(italic.get(), "x", {0, 0, 0, 0}, {255, 255, 255, 0});
    EXPECT_NE(drawn, nullptr) << "the library no longer draws it: " << SDL_GetError();
    SDL_FreeSurface(drawn);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-outline", "600", kFont, "18", "x"},
          {"-solid", "-outline", "650", kFont, "18", "x"},
          {"-i", "-outline", "650", kFont, "18", "x"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = imageRun(dir, "x.png", args).run();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// A caption with a glyph whose outline cannot be drawn ('x' in the file's name)
// is left out without the library building the glyphs before it: 64 MB each at
// -outline 4000, more than the 400 MB the run is given here.
TEST(PreviewImage, CaptionWhoseOutlineCannotBeDrawnIsLeftOutUnbuilt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory takes no address-space limit";
#endif
    TempDir dir;
    writeFile(dir / "x.ttf", readFile(kFont));
    const RunResult r = imageRun(dir, "out.png", {"-outline", "4000", dir / "x.ttf", "18", "l"})
                            .afterShell("ulimit -v 400000")
                            .run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readPng(dir / "out.png").error, "");
}

// A file that cannot be written is reported with the system's words and leaves
// what was there as it was, with no hidden file beside it; a link is replaced,
// never followed.
TEST(PreviewImage, ReplacesTheFileWholeOrNotAtAll) {
    TempDir dir, elsewhere;
    writeFile(elsewhere / "precious", "precious");
    ASSERT_EQ(symlink((elsewhere / "precious").c_str(), (dir / "link.png").c_str()), 0);
    writeFile(dir / "old.png", "old");
    ASSERT_EQ(mkdir((dir / "dir.png").c_str(), 0755), 0);
    struct Case {
        std::string file;
        std::string error;  // empty: written
    };
    for (const Case& c : {Case{"link.png", ""},
                          {"old.png", ""},
                          {"dir.png", "Is a directory"},
                          {"missing/x.png", "No such file or directory"},
                          {"missing/a\nb\x1b[2J.png", "No such file or directory"}}) {
        SCOPED_TRACE(c.file);
        const RunResult r = imageRun(dir, c.file, {kFont, "24", "Hello"}).run();
        EXPECT_EQ(r.status, c.error.empty() ? 0 : 2);
        // The name as one line: control characters show as '?'.
        const std::string shown = oneLine(c.file.c_str());
        EXPECT_EQ(r.err, c.error.empty() ? "" : "Couldn't write " + shown + ": " + c.error + "\n");
        if (c.error.empty()) {
            EXPECT_EQ(readPng(dir / c.file).error, "");
        }
    }
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"dir.png", "link.png", "old.png"}));
    struct stat st;
    ASSERT_EQ(lstat((dir / "link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(elsewhere / "precious"), "precious");
    EXPECT_EQ(listDir(dir / "dir.png"), std::vector<std::string>{});
}

// Any name the file system takes is written: names up to 255 bytes and paths
// up to 4,095, though the hidden file beside them would pass those limits.
TEST(PreviewImage, NamesAndPathsAsLongAsTheSystemTakes) {
    TempDir dir;
    std::vector<std::string> files;
    for (const size_t length : {247, 248, 255})
        files.push_back(std::string(length - 4, 'n') + ".png");
    // An absolute path, so that the test reads it back by the same name.
    std::string deep = dir.path() + "/";
    while (deep.size() < 4090 - 210) {
        deep += std::string(200, 'd') + "/";
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    files.push_back(deep + std::string(4090 - deep.size() - 4, 'f') + ".png");
    ASSERT_EQ(files.back().size(), 4090u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file.size());
        const std::string path = file[0] == '/' ? file : dir / file;
        writeFile(path, "old");
        const RunResult r = imageRun(dir, file, {kFont, "24", "Hello"}).run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readPng(path).error, "");
    }
    EXPECT_EQ(listDir(deep).size(), 1u);  // no hidden file left
}

// The new file takes the old one's mode; a temporary file that cannot be
// removed lies beside its target, not in the working directory.
TEST(PreviewImage, ReplacedFileKeepsItsModeAndTheHiddenFileStandsBesideIt) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    writeFile(dir / "sub/x.png", "old");
    ASSERT_EQ(chmod((dir / "sub/x.png").c_str(), 0600), 0);
    ASSERT_EQ(imageRun(dir, "sub/x.png", {kFont}).run().status, 0);
    struct stat st;
    ASSERT_EQ(stat((dir / "sub/x.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readPng(dir / "sub/x.png").error, "");

    // A hidden file left behind is named, as one line even where the name is not.
    const RunResult r = imageRun(dir, "sub/a\nb.png", {kFont})
                            .failing("rename,unlink")
                            .with("FAULT_ERRNO", std::to_string(EPERM))
                            .run();
    EXPECT_EQ(r.status, 2);
    std::vector<std::string> hidden;
    for (const std::string& name : listDir(dir / "sub"))
        if (name[0] == '.') hidden.push_back(name);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].rfind(".a\nb.png.", 0), 0u) << hidden[0];
    EXPECT_EQ(r.err,
              "Couldn't write sub/a?b.png: Operation not permitted\n"
              "Couldn't remove sub/" +
                  oneLine(hidden[0].c_str()) + ": Operation not permitted\n");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"sub"});
}

// A write that takes only part of the bytes is followed by one for the rest:
// the file is the same as one written at once.
TEST(PreviewImage, ShortWriteIsCompleted) {
    for (const char* file : {"x.png", "x.bmp"}) {
        SCOPED_TRACE(file);
        TempDir whole, halves;
        ASSERT_EQ(imageRun(whole, file, {kFont, "24", "Hello"}).run().status, 0);
        const RunResult r =
            imageRun(halves, file, {kFont, "24", "Hello"}).with("FAULT_SHORT_WRITE", "1").run();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(halves / file), readFile(whole / file));
        const std::string path = halves / file;
        EXPECT_EQ((path.back() == 'g' ? readPng(path) : readBmp(path)).error, "");
    }
}

// Root writing over a user's file leaves it the user's, as sed -i does, with
// its set-id bits.
TEST(PreviewImage, RootReplacingAUsersFileKeepsItsOwnerAndMode) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (giving a file to another user needs it)" : "");
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    for (const Case& c :
         {Case{65534, 65534, 0600}, {0, 0, 02644}, {0, 0, 04604}, {65534, 0, 06754}}) {
        SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid) + " " +
                     std::to_string(c.mode));
        TempDir dir;
        writeFile(dir / "x.png", "old");
        ASSERT_EQ(chown((dir / "x.png").c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(chmod((dir / "x.png").c_str(), c.mode), 0);
        const RunResult r = imageRun(dir, "x.png", {kFont}).run();
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        struct stat st;
        ASSERT_EQ(stat((dir / "x.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(readPng(dir / "x.png").error, "");
    }
}

// A user replacing a file of a group it is not in cannot keep that group: -o
// says so in one line (the file written, the status 0); a group it is in is
// kept silently, set-group-id bit and all; the dump's glyph files say nothing.
TEST(PreviewImage, GroupThatCannotBeKeptIsSaid) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (setpriv --reuid needs it)" : "");
    const group* root = getgrgid(0);
    ASSERT_NE(root, nullptr);
    struct Case {
        gid_t gid;
        mode_t mode;
        gid_t after;
        mode_t afterMode;
        std::string err;
    };
    for (const Case& c : {Case{0, 0664, 65534, 0664,
                               std::string("Warning: Couldn't keep the group ") + root->gr_name +
                                   " of g4.png: Operation not permitted\n"},
                          {0, 02664, 65534, 0664,
                           std::string("Warning: Couldn't keep the group ") + root->gr_name +
                               " of g4.png: Operation not permitted\n"},
                          {65534, 02664, 65534, 02664, ""}}) {
        SCOPED_TRACE(std::to_string(c.gid) + " " + std::to_string(c.mode));
        TempDir dir, bin;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        writeFile(dir / "g4.png", "old");
        ASSERT_EQ(chown((dir / "g4.png").c_str(), 65534, c.gid), 0);
        ASSERT_EQ(chmod((dir / "g4.png").c_str(), c.mode), 0);
        const RunResult r = runToEnd(asNobody(imageRun(dir, "g4.png", {kFont}).options(), bin));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        struct stat st;
        ASSERT_EQ(stat((dir / "g4.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, c.after);
        EXPECT_EQ(st.st_mode & 07777, c.afterMode);
        EXPECT_EQ(readPng(dir / "g4.png").error, "");
    }
    TempDir dir, bin;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    writeFile(dir / "glyph-48.bmp", "old");
    ASSERT_EQ(chown((dir / "glyph-48.bmp").c_str(), 65534, 0), 0);
    const RunResult dump = runToEnd(asNobody(Dump(dir, {kFont}).options(), bin));
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
}

// Failures of the write itself, each with the old file kept whole and no
// hidden file left: a size limit, an encoder that fails, a failed close, a
// signal before the file is complete (the run then ends by it).
TEST(PreviewImage, FailedWritesKeepTheOldFile) {
    struct Case {
        std::string name;
        std::string file;
        std::string shell, fail, raise;
        std::string error;
        int signal;
    };
    const std::vector<Case> cases = {
        {"size limit", "x.png", "ulimit -f 1", "", "", "File too large", 0},
        {"size limit, bmp", "x.bmp", "ulimit -f 1", "", "", "File too large", 0},
        {"encoder", "x.bmp", "", "SDL_SaveBMP_RW", "", "injected SDL_SaveBMP_RW", 0},
        {"close", "x.png", "", "close:1", "", "Input/output error", 0},
        {"SIGTERM", "x.png", "", "", "close:1:15", "Interrupted system call", SIGTERM},
        {"SIGINT", "x.bmp", "", "", "close:1:2", "Interrupted system call", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / c.file, "old");
        Dump run = imageRun(dir, c.file, {kFont, "200", "Hello"});
        if (!c.shell.empty()) run.afterShell(c.shell);
        if (!c.fail.empty()) run.failing(c.fail);
        if (!c.raise.empty()) run.with("FAULT_RAISE", c.raise);
        ChildProcess app(run.options());
        const int status = app.wait(std::chrono::seconds(60));
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.err(), "Couldn't write " + c.file + ": " + c.error + "\n");
        EXPECT_EQ(app.signal(), c.signal);
        EXPECT_EQ(status, c.signal != 0 ? -1 : 2);
        EXPECT_TRUE(readFile(dir / c.file) == "old") << "the old file was replaced";
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{c.file});
    }
}

// The report line is said before the file is written: when it is lost, so is the run.
TEST(PreviewImage, LostReportLineWritesNoFile) {
    for (const LostOutput& lost : kLostOutputs) {
        SCOPED_TRACE(lost.error);
        TempDir dir;
        const RunResult r = runToEnd(losingOutput(imageRun(dir, "x.png", {kFont}).options(), lost));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("Couldn't write report line: ") + lost.error + "\n");
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
}

TEST(PreviewImage, FullFileSystemKeepsTheOldFile) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (mounting a small file system needs it)" : "");
    SmallFileSystem fs("64k");
    ASSERT_TRUE(fs.mounted()) << fs.error();
    const TempDir& dir = fs.dir();
    writeFile(dir / "x.bmp", "old");
    const RunResult r = imageRun(dir, "x.bmp", {kFont, "24", "Hello"}).run();  // 300 KiB
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Couldn't write x.bmp: No space left on device\n");
    EXPECT_EQ(readFile(dir / "x.bmp"), "old");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"x.bmp"});
}

TEST(PreviewImage, DirectoryTheUserCannotWriteIsReported) {
    SKIP_IF_MISSING(geteuid() != 0 ? "root (setpriv --reuid needs it)" : "");
    TempDir dir, bin;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // root's, open to read only
    const RunResult r = runToEnd(asNobody(imageRun(dir, "x.png", {kFont}).options(), bin));
    EXPECT_EQ(r.err, "Couldn't write x.png: Permission denied\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
}

// The release order of a preview, the frame first.
TEST(PreviewImage, ReleasesTheFrameTheTextAndThenTheFontAndLibraries) {
    TempDir dir;
    const RunResult r =
        imageRun(dir, "x.png", {kFont, "24", "Hello"}).logging(dir / "calls.log").run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readLines(dir / "calls.log"),
              (std::vector<std::string>{"SDL_Init", "TTF_Init", "TTF_OpenFont", "SDL_FreeSurface",
                                        "SDL_FreeSurface", "SDL_FreeSurface", "TTF_CloseFont",
                                        "TTF_Quit", "SDL_Quit"}));
}

}  // namespace
