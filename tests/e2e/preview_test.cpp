// The preview in a private X server: real input events, real pixels, compared
// with frames built from the library's own renders in this process.
#include "display_fixture.h"
#include "fixtures.h"
#include "image_files.h"
#include "image_formats.h"
#include "preview_expect.h"
#include "preview_session.h"
#include "test_fonts.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using std::chrono::seconds;

class Preview : public DisplayTest {};

const std::string kFont = SANS_FONT;
const char* const kDefaultText = "The quick brown fox jumped over the lazy dog";
// A whole preview's calls, in order.
const std::vector<std::string> kPreviewCalls = callsFreeing(kPreviewImages);

#define EXPECT_FRAME(window, expected)                                                  \
    do {                                                                                \
        const Frame want_ = (expected).frame();                                         \
        const Frame got_ = (window).waitFor(want_, seconds(5));                         \
        EXPECT_EQ(firstDifference(got_, want_), -1) << describeDifference(got_, want_); \
    } while (0)

// The first frame: background, caption at (4, 4), the text centred, drawn opaque.
// A row names only what differs from the default sentence at 18 pt in DejaVu
// Sans: FirstFrame("solid").options({"-solid"}).look(solidLook).text("Solid text").
struct FirstFrame {
    std::string name;
    std::vector<std::string> optionWords;
    TextLook textLook;
    const char* textArg = nullptr;  // null for the default sentence
    std::vector<Uint16> converted;  // what the converter gives, for -unicode
    std::string fontPath = kFont;
    std::map<std::string, std::string> environment;  // over the run's own
    std::string faceFile;  // the font file of the face shown, when not fontPath

    explicit FirstFrame(std::string caseName) : name(std::move(caseName)) {}
    FirstFrame& options(std::vector<std::string> words) {
        return optionWords = std::move(words), *this;
    }
    FirstFrame& look(const TextLook& l) { return textLook = l, *this; }
    FirstFrame& text(const char* t) { return textArg = t, *this; }
    FirstFrame& units(std::vector<Uint16> u) { return converted = std::move(u), *this; }
    FirstFrame& font(std::string path) { return fontPath = std::move(path), *this; }
    FirstFrame& env(std::map<std::string, std::string> e) {
        return environment = std::move(e), *this;
    }
    FirstFrame& faceFrom(std::string file) { return faceFile = std::move(file), *this; }
};

// What the window showed, for the image files' check.
struct ShownFrame {
    ChildProcess::Options run;
    Frame window;
    std::string report;
};

// The same command line with -o writes the window's frame, pixel for pixel,
// in each format of the table, without a display, and prints the same report line.
void expectImageFilesOfTheWindow(const ShownFrame& shown) {
    TempDir dir;
    for (const ImageFormatRow& format : kImageFormats) {
        SCOPED_TRACE(format.name);
        const std::string name = std::string("frame") + format.ending;
        ChildProcess::Options run = shown.run;
        run.env.erase("DISPLAY");
        run.argv.insert(run.argv.begin() + 1, {"-o", dir / name});
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, shown.report);
        EXPECT_EQ(r.err, "");
        const DecodedImage image = readImage(format.format, dir / name);
        ASSERT_EQ(image.error, "");
        EXPECT_TRUE(image.indexed);
        EXPECT_EQ(image.paletteSize, 256);
        Frame got;
        got.width = image.width;
        got.height = image.height;
        got.pixels = image.pixels;
        EXPECT_EQ(firstDifference(got, shown.window), -1) << describeDifference(got, shown.window);
    }
}

// The window's first frame is the expected one, the report line is said, and
// the run ends by a key (or a close) with nothing on standard error.
ShownFrame expectWindowShows(const XServer& x, const FirstFrame& c, bool endWithKey) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.optionWords;
    args.push_back(c.fontPath);
    args.push_back(std::to_string(c.textLook.size));
    if (c.textArg != nullptr) args.push_back(c.textArg);
    ShownFrame shown{previewRun(x, args), {}, ""};
    for (const auto& [name, value] : c.environment) shown.run.env[name] = value;
    RunningPreview preview(x, shown.run);

    InProcessFont font((c.faceFile.empty() ? c.fontPath : c.faceFile).c_str(), c.textLook.size);
    TextLook captionLook = c.textLook;
    captionLook.encoding = TextEncoding::Latin1;
    SDL_Surface* caption = renderLook(font.get(), captionLook, "Font file: " + c.fontPath);
    SDL_Surface* text = renderLook(font.get(), c.textLook,
                                   c.textArg != nullptr ? c.textArg : kDefaultText, c.converted);
    EXPECT_NE(text, nullptr);
    if (text == nullptr) {
        SDL_FreeSurface(caption);
        return shown;
    }
    ExpectedScreen expected(c.textLook);
    if (caption != nullptr) expected.blit(caption, 4, 4);
    expected.blit(text, (640 - text->w) / 2, (480 - text->h) / 2);
    shown.report = reportLine(font.get(), text);
    SDL_FreeSurface(caption);
    SDL_FreeSurface(text);

    EXPECT_TRUE(preview.ready());
    if (!preview.ready()) return shown;
    ChildProcess& app = preview.app();
    EXPECT_EQ(app.out(), shown.report);
    const Frame want = expected.frame();
    shown.window = preview.window().waitFor(want, seconds(5));
    EXPECT_EQ(firstDifference(shown.window, want), -1) << describeDifference(shown.window, want);
    EXPECT_EQ(endWithKey ? preview.endWithKey() : preview.close(), 0);
    EXPECT_FALSE(app.hung());
    EXPECT_EQ(app.err(), "");
    return shown;
}

NEEDS_NAMED_IN_BODY(Preview, FirstFrameForEachLook);
TEST_F(Preview, FirstFrameForEachLook) {
    TempDir dir;
    const std::string percentPath = dir / "100%s%d%n.ttf";
    writeFile(percentPath, readFile(kFont));
    std::string longPath = dir.path();
    while (longPath.size() < 300) {
        longPath += "/a-rather-long-directory-name";
        mkdir(longPath.c_str(), 0755);
    }
    longPath += "/font.ttf";
    writeFile(longPath, readFile(kFont));

    TextLook inverted;
    inverted.fg = {255, 255, 255, 0};
    inverted.bg = {0, 0, 0, 0};
    TextLook wrapping;
    wrapping.fg = {44, 255, 0, 0};
    TextLook dim;
    dim.fg = dim.bg = {9, 9, 9, 0};
    TextLook big;
    big.size = 38;  // 879 pixels wide here: x is -119, truncated toward zero, not -120
    auto with = [](auto change) {
        TextLook look;
        look.size = 24;
        change(look);
        return look;
    };
    const std::vector<FirstFrame> cases = {
        FirstFrame("default sentence"),
        FirstFrame("inverted colours")
            .options({"-fgcol", "255,255,255", "-bgcol", "0,0,0"})
            .look(inverted)
            .text("Hello"),
        FirstFrame("wrapping colours")
            .options({"-fgcol", "300,-1,0"})
            .look(wrapping)
            .text("Wrap around"),
        FirstFrame("one colour")
            .options({"-fgcol", "9,9,9", "-bgcol", "9,9,9"})
            .look(dim)
            .text("Invisible"),
        FirstFrame("solid")
            .options({"-solid"})
            .look(with([](TextLook& l) { l.solid = true; }))
            .text("Solid text"),
        FirstFrame("styles")
            .options({"-b", "-i", "-u", "-s"})
            .look(with([](TextLook& l) { l.style = 15; }))
            .text("Styled"),
        FirstFrame("outline")
            .options({"-outline", "2"})
            .look(with([](TextLook& l) { l.outline = 2; }))
            .text("Outlined"),
        FirstFrame("no kerning")
            .options({"-nokerning"})
            .look(with([](TextLook& l) { l.kerning = 0; }))
            .text("AVAWAY To"),
        FirstFrame("hint light")
            .options({"-hintlight"})
            .look(with([](TextLook& l) { l.hinting = 1; }))
            .text("Hinted"),
        FirstFrame("hint mono")
            .options({"-hintmono"})
            .look(with([](TextLook& l) { l.hinting = 2; }))
            .text("Hinted"),
        FirstFrame("hint none")
            .options({"-hintnone"})
            .look(with([](TextLook& l) { l.hinting = 3; }))
            .text("Hinted"),
        FirstFrame("utf8")
            .options({"-utf8"})
            .look(with([](TextLook& l) { l.encoding = TextEncoding::Utf8; }))
            .text("Gr\xc3\xbc\xc3\x9f"
                  "e \xe2\x82\xac"),
        FirstFrame("solid utf8")
            .options({"-solid", "-utf8"})
            .look(with([](TextLook& l) { l.solid = true, l.encoding = TextEncoding::Utf8; }))
            .text("\xc3\xa9t\xc3\xa9"),
        FirstFrame("unicode ascii")
            .options({"-unicode"})
            .look(with([](TextLook& l) { l.encoding = TextEncoding::Unicode; }))
            .text("Hello")
            .units({0xFEFF, 'H', 'e', 'l', 'l', 'o', 0}),
        FirstFrame("unicode from the locale's UTF-8")
            .options({"-unicode"})
            .look(with([](TextLook& l) { l.encoding = TextEncoding::Unicode; }))
            .text("Gr\xc3\xbc\xc3\x9f"
                  "e")
            .units({0xFEFF, 'G', 'r', 0xFC, 0xDF, 'e', 0}),
        FirstFrame("text wider than the window").look(big),
        FirstFrame("percent signs in the path").text("Hello").font(percentPath),
        FirstFrame("long path").text("Hello").font(longPath),
        // Glyphs without advance widths, on purpose: the library draws them
        // inside the image, so they are drawn as it draws them.
        FirstFrame("segment display's dots")
            .look(with([](TextLook&) {}))
            .text("12:34.56")
            .font(fontFile("segment display")),
        FirstFrame("TeX symbols").font(fontFile("tex symbols")),
        FirstFrame("bitmap font").text("Hello").font(fontFile("pcf")),
    };
    // The rows whose font package is missing are left out, and said at the end;
    // without an X server none runs, and the line names the fonts as well.
    std::string missing;
    for (const FirstFrame& c : cases) missing = allMissing({missing, missingFontFile(c.fontPath)});
    if (!missingXServer().empty()) SKIP_IF_MISSING(missingXServer(), missing);
    XServer x;
    for (const FirstFrame& c : cases)
        if (missingFontFile(c.fontPath).empty()) {
            SCOPED_TRACE(c.name);
            expectImageFilesOfTheWindow(expectWindowShows(x, c, true));
        }
    SKIP_IF_MISSING(missing);
}

// The face -index chooses is the one shown, and the title names it.
NEEDS_NAMED_IN_BODY(Preview, FaceOfACollectionIsShownAndTitled);
TEST_F(Preview, FaceOfACollectionIsShownAndTitled) {
    SKIP_IF_MISSING(missingXServer(), whyNoFontTools());
    const TwoFaceCollection two;
    ASSERT_EQ(two.made().status, 0) << two.made().err;
    const std::string& collection = two.path();
    XServer x;
    TextLook look;
    look.size = 24;
    expectImageFilesOfTheWindow(expectWindowShows(x,
                                                  FirstFrame("second face")
                                                      .options({"-index", "1"})
                                                      .look(look)
                                                      .text("Hello")
                                                      .font(collection)
                                                      .faceFrom(SERIF_BOLD_FONT),
                                                  true));
    for (const auto& [index, title] :
         {std::pair{"1", "two.ttc:1 24 pt - fontglance"}, {"0", "two.ttc 24 pt - fontglance"}}) {
        RunningPreview preview(x, previewRun(x, {"-index", index, collection, "24", "x"}));
        ASSERT_TRUE(preview.ready());
        EXPECT_EQ(preview.window().property("_NET_WM_NAME"), title);
        EXPECT_EQ(preview.close(), 0);
    }
}

// -unicode converts from the locale's own encoding: the same byte is another
// character in each single-byte locale, made here into a private LOCPATH.
NEEDS_NAMED_IN_BODY(Preview, UnicodeConvertsFromSingleByteLocales);
TEST_F(Preview, UnicodeConvertsFromSingleByteLocales) {
    SKIP_IF_MISSING(missingXServer(), missingLocaleSources("en_US", "ISO-8859-1"),
                    missingLocaleSources("ru_RU", "KOI8-R"));
    TempDir locales;
    for (const auto& [source, charmap, name] :
         {std::tuple{"en_US", "ISO-8859-1", "en_US.ISO-8859-1"},
          {"ru_RU", "KOI8-R", "ru_RU.KOI8-R"}}) {
        const RunResult r =
            runCommand({"/usr/bin/localedef", "-i", source, "-f", charmap, locales / name});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    XServer x;
    TextLook look;
    look.encoding = TextEncoding::Unicode;
    const char* bytes = "\xe9t\xe9 \xf0\xd2\xc9\xd7\xc5\xd4";
    auto in = [&](const std::string& locale) {
        return std::map<std::string, std::string>{{"LOCPATH", locales.path()}, {"LC_ALL", locale}};
    };
    const std::vector<FirstFrame> cases = {
        FirstFrame("ISO-8859-1")
            .options({"-unicode"})
            .look(look)
            .text(bytes)
            .units({0xFEFF, 0xE9, 't', 0xE9, ' ', 0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4, 0})
            .env(in("en_US.ISO-8859-1")),
        // The same bytes: "\xe9" is I, and the word is Privet in Cyrillic.
        FirstFrame("KOI8-R")
            .options({"-unicode"})
            .look(look)
            .text(bytes)
            .units({0xFEFF, 0x0418, 't', 0x0418, ' ', 0x041F, 0x0440, 0x0438, 0x0432, 0x0435,
                    0x0442, 0})
            .env(in("ru_RU.KOI8-R")),
    };
    for (const FirstFrame& c : cases) {
        SCOPED_TRACE(c.name);
        expectImageFilesOfTheWindow(expectWindowShows(x, c, true));
    }
}

// The title tells previews apart: the file's name, as UTF-8 from the locale's
// encoding, and the size the run uses. _NET_WM_NAME is UTF-8 on both runtimes;
// WM_NAME is in the locale's encoding on classic SDL and UTF-8 on SDL 2.
NEEDS_NAMED_IN_BODY(Preview, WindowTitleNamesTheFileAndTheSize);
TEST_F(Preview, WindowTitleNamesTheFileAndTheSize) {
    SKIP_IF_MISSING(missingXServer(), missingLocaleSources("en_US", "ISO-8859-1"));
    TempDir dir;
    TempDir locales;
    const RunResult made = runCommand(
        {"/usr/bin/localedef", "-i", "en_US", "-f", "ISO-8859-1", locales / "en_US.ISO-8859-1"});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(mkdir((dir / "font files").c_str(), 0755), 0);
    struct Case {
        std::string file;
        std::vector<std::string> sizeArgs;
        std::string locale;
        std::string title;      // UTF-8
        std::string localName;  // the title in the locale's encoding
    };
    const std::vector<Case> cases = {
        {"My Font.ttf",
         {"+024"},
         "C.UTF-8",
         "My Font.ttf 24 pt - fontglance",
         "My Font.ttf 24 pt - fontglance"},
        {"caf\xe9.ttf",
         {},
         "en_US.ISO-8859-1",
         "caf\xc3\xa9.ttf 18 pt - fontglance",
         "caf\xe9.ttf 18 pt - fontglance"},
        {"caf\xe9.ttf",
         {"0"},
         "C.UTF-8",
         "caf\xef\xbf\xbd.ttf 18 pt - fontglance",
         "caf\xef\xbf\xbd.ttf 18 pt - fontglance"},
    };
    XServer x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in " + c.locale);
        const std::string path = dir / ("font files/" + c.file);
        writeFile(path, readFile(kFont));
        std::vector<std::string> args = {path};
        args.insert(args.end(), c.sizeArgs.begin(), c.sizeArgs.end());
        ChildProcess::Options run = previewRun(x, args);
        run.env["LOCPATH"] = locales.path();
        run.env["LC_ALL"] = c.locale;
        RunningPreview preview(x, run);
        ASSERT_TRUE(preview.ready());
        const PreviewWindow& window = preview.window();
        EXPECT_EQ(window.property("_NET_WM_NAME"), c.title);
        EXPECT_EQ(window.property("WM_NAME"), onSdl12Compat() ? c.title : c.localName);
        // sdl12-compat does not pass the icon title on.
        if (!onSdl12Compat()) {
            EXPECT_EQ(window.property("WM_ICON_NAME"), "fontglance");
        }
        EXPECT_EQ(preview.close(), 0);
        EXPECT_EQ(preview.app().err(), "");
    }
}

// The title is there when the window is mapped, so that a window manager
// frames it with its name, and it does not change afterwards.
TEST_F(Preview, WindowIsTitledBeforeItIsMapped) {
    XServer x;
    x.watchWindows();
    RunningPreview preview(x, previewRun(x, {kFont, "24", "x"}));
    const XServer::TitleAtMap seen = x.followTitleUntilMapped(seconds(20), seconds(1));
    ASSERT_TRUE(seen.mapped) << preview.app().err();
    // A window mapped before the test could look (SDL 2 creates and maps it at
    // once) leaves only the changes after the map to judge by.
    if (seen.inTime) {
        EXPECT_GT(seen.setBefore, 0);
    }
    EXPECT_EQ(seen.setAfter, 0);
    ASSERT_TRUE(preview.ready());
    EXPECT_EQ(preview.window().property("WM_NAME"), "DejaVuSans.ttf 24 pt - fontglance");
    EXPECT_EQ(preview.close(), 0);
}

// SDL 2 would draw the 8-bit window through OpenGL; the program asks for its
// software renderer unless the user chose one. The pixels are the same. On
// classic SDL no X server cures the skip, so that is said first.
NEEDS_NAMED_IN_BODY(Preview, Sdl2RendersInSoftwareUnlessTheUserChoosesOtherwise);
TEST_F(Preview, Sdl2RendersInSoftwareUnlessTheUserChoosesOtherwise) {
    if (!onSdl12Compat()) GTEST_SKIP() << "classic SDL 1.2 has no renderer to choose";
    SKIP_IF_MISSING(missingXServer());
    XServer x;
    Frame first;
    for (const bool userChoosesOpenGl : {false, true}) {
        SCOPED_TRACE(userChoosesOpenGl ? "SDL_RENDER_DRIVER=opengl" : "default");
        ChildProcess::Options run = previewRun(x, {kFont, "24", "Hamburgefonstiv"});
        if (userChoosesOpenGl) run.env["SDL_RENDER_DRIVER"] = "opengl";
        RunningPreview preview(x, run);
        ASSERT_TRUE(preview.ready());
        const PreviewWindow& window = preview.window();
        const Frame frame =
            first.pixels.empty() ? window.grab() : window.waitFor(first, seconds(5));
        if (first.pixels.empty()) first = frame;
        EXPECT_EQ(firstDifference(frame, first), -1);
        std::string openGl;
        const std::string maps = "/proc/" + std::to_string(preview.app().pid()) + "/maps";
        for (const std::string& line : readLines(maps))
            if (line.find("_dri.so") != std::string::npos ||
                line.find("libLLVM") != std::string::npos)
                openGl = line;
        if (userChoosesOpenGl) {
            EXPECT_NE(openGl, "") << "no OpenGL driver mapped";
        } else {
            EXPECT_EQ(openGl, "");
        }
        EXPECT_EQ(preview.close(), 0);
        EXPECT_EQ(preview.app().err(), "");
    }
}

// Without SDL_VIDEODRIVER the preview chooses the X display it was given.
TEST_F(Preview, DisplayFoundWithoutANamedDriver) {
    XServer x;
    ChildProcess::Options run = fontglanceRun({kFont, "24", "x"}, "");
    run.env["DISPLAY"] = x.display();
    RunningPreview preview(x, run);
    ASSERT_TRUE(preview.ready());
    EXPECT_EQ(preview.close(), 0);
    EXPECT_EQ(preview.app().err(), "");
}

// The X server goes away under the preview: Xlib cannot go on, and the run
// says why with status 2, on either runtime.
TEST_F(Preview, LostDisplayEndsWithItsMessage) {
    XServer x;
    RunningPreview preview(x, previewRun(x, {kFont, "24", "x"}));
    ASSERT_TRUE(preview.ready());
    ChildProcess& app = preview.app();
    x.stop();
    EXPECT_EQ(app.wait(), 2);
    EXPECT_FALSE(app.hung());
    EXPECT_EQ(app.err(), "Couldn't keep the display: the connection to the X server was lost\n");
}

TEST_F(Preview, CloseRequestEndsCleanly) {
    XServer x;
    TextLook look;
    look.size = 24;
    expectWindowShows(x, FirstFrame("closed by the window manager").look(look).text("Hello"),
                      false);
}

// Every key but a modifier alone ends the run, also with a modifier held.
TEST_F(Preview, OtherKeysEndTheRun) {
    const std::vector<std::pair<std::string, std::vector<unsigned long>>> cases = {
        {"a", {XK_a}},           {"Escape", {XK_Escape}}, {"space", {XK_space}},
        {"Return", {XK_Return}}, {"F1", {XK_F1}},         {"Shift+a", {XK_Shift_L, XK_a}},
    };
    XServer x;
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        for (const unsigned long keysym : keys) keycodeFor(x.connection(), keysym);
        RunningPreview preview(x, previewRun(x, {kFont, "24", "x"}));
        ASSERT_TRUE(preview.ready());
        ChildProcess& app = preview.app();
        const PreviewWindow& window = preview.window();
        window.moveTo(320, 240);
        for (const unsigned long keysym : keys) window.key(true, keysym);
        EXPECT_EQ(app.wait(), 0);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.err(), "");
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) window.key(false, *k);
    }
}

// True when the process has path open (a FIFO it reads, say).
bool holdsOpen(pid_t pid, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const std::string& fd : listDir(fds)) {
        char target[4096];
        const ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) return true;
    }
    return false;
}

// Unless the user names a Compose table, Xlib's is left empty on X11: the one
// in HOME, which Xlib would read next, is never opened (a FIFO there would
// hold the preview until someone writes to it).
TEST_F(Preview, ComposeFileInHomeIsNotRead) {
    XServer x;
    TempDir home;
    const std::string fifo = home / ".XCompose";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess::Options run = previewRun(x, {kFont, "24", "x"});
    run.env["HOME"] = home.path();
    RunningPreview preview(x, run);
    ChildProcess& app = preview.app();
    bool opened = false;
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (!app.waitForStdout("\n", std::chrono::milliseconds(10)) &&
           std::chrono::steady_clock::now() < deadline) {
        // A writer's open succeeds only while a reader has the FIFO open.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            opened = true;
            close(writer);
        }
    }
    EXPECT_FALSE(opened) << "the preview opened ~/.XCompose";
    ASSERT_TRUE(preview.ready());
    EXPECT_EQ(preview.close(), 0);
}

// With standard error closed, SDL's display connection would get descriptor 2,
// and a warning would go into the X protocol stream: the run must still end
// cleanly at a key (the warning forced by a failing colour key).
TEST_F(Preview, ClosedStandardErrorAndAWarningEndCleanly) {
    XServer x;
    ChildProcess::Options run = previewRun(x, {kFont, "24", "x"});
    run.closedFds = {2};
    injectFaults(run, "SDL_SetColorKey", "");
    RunningPreview preview(x, run);
    ASSERT_TRUE(preview.ready());
    EXPECT_EQ(preview.endWithKey(seconds(10)), 0);
    EXPECT_FALSE(preview.app().hung());
}

// A Compose table the user chose is theirs: Xlib reads it as it would for any program. A FIFO
// shows the read: the preview cannot go on until the test writes the table.
TEST_F(Preview, UsersComposeFileIsRead) {
    XServer x;
    TempDir dir;
    const std::string fifo = dir / "Compose";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess::Options run = previewRun(x, {kFont, "24", "x"});
    run.env["XCOMPOSEFILE"] = fifo;
    RunningPreview preview(x, run);
    ChildProcess& app = preview.app();
    int writer = -1;
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
        writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds once a reader opened it
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0) << "the preview never opened the user's Compose file";
    // The reader's open completes once the writer's has: then the preview holds it.
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        held = holdsOpen(app.pid(), fifo);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(held) << "the reader of the FIFO is not the preview";
    const std::string table = "<dead_acute> <e> : \"\xc3\xa9\"\n";
    ASSERT_EQ(write(writer, table.data(), table.size()), static_cast<ssize_t>(table.size()));
    close(writer);
    ASSERT_TRUE(preview.ready());
    EXPECT_EQ(preview.close(), 0);
}

TEST_F(Preview, BackgroundColourReachesTheWindow) {
    XServer x;
    struct Case {
        std::vector<std::string> options;
        uint32_t background;
    };
    for (const Case& c :
         {Case{{}, 0xFFFFFF}, Case{{"-bgcol", "0,0,0", "-fgcol", "255,255,255"}, 0},
          Case{{"-fgcol", "300,-1,0"}, 0xFFFFFF}, Case{{"-bgcol", "10,200,30"}, 0x0AC81E}}) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {kFont, "24", "x"});
        RunningPreview preview(x, previewRun(x, args));
        ASSERT_TRUE(preview.ready());
        const Frame f = preview.window().grab();
        EXPECT_EQ(f.at(639, 479), c.background);
        EXPECT_EQ(f.at(0, 240), c.background);
        EXPECT_EQ(preview.close(), 0);
    }
}

// With standard output closed, SDL's display connection would get descriptor 1
// and the report line would go into the X stream: the run ends instead.
TEST_F(Preview, ClosedStandardOutputEndsTheRunWithItsMessage) {
    XServer x;
    ChildProcess::Options run = previewRun(x, {kFont, "24", "x"});
    run.closedFds = {1};
    ChildProcess app(run);
    EXPECT_EQ(app.wait(seconds(20)), 2);
    EXPECT_FALSE(app.hung());
    EXPECT_EQ(app.err(), "Couldn't write report line: Bad file descriptor\n");
}

// A run of "Hello" at 24 points, its window, and the frame the test expects.
class StampTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        x_.emplace();
    }

    // Starts the preview of "Hello" at 24 pt; true once its first frame shows.
    // The test asserts on the result: a helper's failed assertion would end
    // only the helper.
    bool start(const std::string& faults = "", const std::map<std::string, std::string>& env = {}) {
        ChildProcess::Options run = previewRun(*x_, {kFont, "24", "Hello"});
        injectFaults(run, faults, dir_ / "calls.log");
        run.env.insert(env.begin(), env.end());
        preview_ = std::make_unique<RunningPreview>(*x_, run);
        if (!preview_->ready()) return false;
        app_ = &preview_->app();
        window_ = &preview_->window();
        drawFirstFrame(expected_, font_.get(), look_, kFont, "Hello");
        const Frame want = expected_.frame();
        const Frame got = window_->waitFor(want, seconds(5));
        EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
        return firstDifference(got, want) < 0;
    }

    // The stamp as the program should have prepared it.
    SDL_Surface* stamp(bool key = true, bool convert = true) {
        return makeStamp(renderLook(font_.get(), look_, "Hello"), expected_, key, convert);
    }

    void expectStampAt(SDL_Surface* s, int x, int y) {
        window_->click(x, y);
        expected_.blit(s, x - s->w / 2, y - s->h / 2);
        EXPECT_FRAME(*window_, expected_);
    }

    // A stamp after what the test sent shows that the run handled it all and
    // goes on; then a key ends it cleanly, with the whole release.
    void expectAliveThenEndWithKey() {
        SDL_Surface* s = stamp();
        expectStampAt(s, 320, 440);  // events arrive in order
        EXPECT_TRUE(app_->running());
        SDL_FreeSurface(s);
        endWithKey();
        EXPECT_EQ(app_->err(), "");
        EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
    }

    // The window shows the expected frame, and still does a moment later: what
    // was drawn after the first match would show then.
    void expectFrameHeld() {
        EXPECT_FRAME(*window_, expected_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Frame want = expected_.frame();
        const Frame got = window_->grab();
        EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
    }

    void endWithKey() {
        EXPECT_EQ(preview_->endWithKey(), 0);
        EXPECT_FALSE(app_->hung());
    }

    TextLook look_ = [] {
        TextLook l;
        l.size = 24;
        return l;
    }();
    std::optional<XServer> x_;  // started once the test is known to run
    TempDir dir_;
    InProcessFont font_{kFont.c_str(), 24};
    ExpectedScreen expected_{look_};
    std::unique_ptr<RunningPreview> preview_;
    ChildProcess* app_ = nullptr;
    PreviewWindow* window_ = nullptr;
};

TEST_F(StampTest, ClicksStampCentredAndAccumulate) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    expectStampAt(s, 200, 300);
    expectStampAt(s, 0, 0);      // only the lower right quarter lands
    expectStampAt(s, 214, 309);  // over the first: its key pixels let the first show
    expectStampAt(s, 639, 479);
    SDL_FreeSurface(s);
    EXPECT_EQ(preview_->close(), 0);
    EXPECT_EQ(app_->err(), "");
    EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
}

// Any button stamps: the middle and right ones, and each turn of the wheel.
// -watch: a new version of the font renamed onto its file is drawn on the
// same window, and the clicks made before are stamped again with its stamp.
TEST_F(StampTest, WatchStampsTheClicksAgainWithTheNewFont) {
    const std::string path = dir_ / "watched.ttf";
    std::ofstream(path, std::ios::binary) << readFile(kFont);
    preview_ =
        std::make_unique<RunningPreview>(*x_, previewRun(*x_, {"-watch", path, "24", "Hello"}));
    ASSERT_TRUE(preview_->ready());
    window_ = &preview_->window();
    drawFirstFrame(expected_, font_.get(), look_, path, "Hello");
    EXPECT_FRAME(*window_, expected_);
    SDL_Surface* s = stamp();
    expectStampAt(s, 100, 120);
    expectStampAt(s, 500, 400);
    SDL_FreeSurface(s);
    std::ofstream(dir_ / "next.ttf", std::ios::binary) << readFile(SERIF_BOLD_FONT);
    std::filesystem::rename(dir_ / "next.ttf", path);
    InProcessFont serif(SERIF_BOLD_FONT, 24);
    ExpectedScreen anew(look_);
    drawFirstFrame(anew, serif.get(), look_, path, "Hello");
    SDL_Surface* t = makeStamp(renderLook(serif.get(), look_, "Hello"), anew);
    anew.blit(t, 100 - t->w / 2, 120 - t->h / 2);
    anew.blit(t, 500 - t->w / 2, 400 - t->h / 2);
    SDL_FreeSurface(t);
    EXPECT_FRAME(*window_, anew);
    // Watching, it sleeps as an idle preview does: the watch wakes it only for a change.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = voluntaryContextSwitches(preview_->app().pid());
    std::this_thread::sleep_for(seconds(2));
    EXPECT_LT(voluntaryContextSwitches(preview_->app().pid()) - before, 10);
    EXPECT_EQ(preview_->endWithKey(), 0);
    EXPECT_NE(preview_->app().err().find("reloaded " + path + " (revision "), std::string::npos)
        << preview_->app().err();
}

TEST_F(StampTest, EveryButtonStampsTheWheelToo) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    int x = 100;
    for (const unsigned int button : {2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(button);
        window_->click(x, 300, button);
        expected_.blit(s, x - s->w / 2, 300 - s->h / 2);
        EXPECT_FRAME(*window_, expected_);
        x += 140;
    }
    SDL_FreeSurface(s);
    expectAliveThenEndWithKey();
}

// Clicks that come faster than the display's refresh all show, the last one
// too, with no event after it.
TEST_F(StampTest, ClicksInQuickSuccessionAllShow) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    for (const auto& [x, y] : {std::pair{150, 100}, {330, 100}, {510, 100}}) {
        window_->click(x, y);
        expected_.blit(s, x - s->w / 2, y - s->h / 2);
    }
    EXPECT_FRAME(*window_, expected_);
    SDL_FreeSurface(s);
    expectAliveThenEndWithKey();
}

TEST_F(StampTest, MotionAndReleasesChangeNothing) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    // A press stamps; dragging and releasing elsewhere adds nothing.
    window_->moveTo(150, 120);
    window_->button(true);
    expected_.blit(s, 150 - s->w / 2, 120 - s->h / 2);
    EXPECT_FRAME(*window_, expected_);
    window_->moveTo(450, 380);
    window_->button(false);
    // A key pressed outside the window and released inside it: only the release
    // arrives (on SDL 2 the press arrives too: KeyHeldWhileThePointerEnters).
    if (!onSdl12Compat()) {
        window_->moveOutside();
        window_->key(true);
        window_->moveTo(500, 200);
        window_->key(false);
    }
    for (int i = 0; i < 20; ++i) window_->moveTo(300 + i * 10, 100 + i * 5);
    SDL_FreeSurface(s);
    expectAliveThenEndWithKey();
}

// The runtimes differ here, and a user sees it: SDL 2 reports a key already held
// down when the pointer brings the focus in, and that key press ends the run.
TEST_F(StampTest, KeyHeldWhileThePointerEnters) {
    ASSERT_TRUE(start());
    window_->moveOutside();
    window_->key(true);
    window_->moveTo(500, 200);
    if (onSdl12Compat()) {
        EXPECT_EQ(app_->wait(seconds(10)), 0);
        window_->key(false);
        EXPECT_EQ(app_->err(), "");
        EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
        return;
    }
    window_->key(false);
    SDL_Surface* s = stamp();
    expectStampAt(s, 320, 440);  // handled in order: the key did nothing
    EXPECT_TRUE(app_->running());
    SDL_FreeSurface(s);
    endWithKey();
}

// What a window manager does to the window: another window over it, iconify
// and restore. The window shows the screen again, stamps included.
TEST_F(StampTest, RepaintsWhatWasCoveredOrUnmapped) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    // The repaint draws what the screen holds and nothing more: covered while
    // the corner is still empty, a stamp drawn there by the repaint would show.
    expectStampAt(s, 200, 300);
    window_->coverAndUncover();
    expectFrameHeld();
    expectStampAt(s, 0, 0);
    SDL_FreeSurface(s);
    window_->unmapAndMap();
    expectFrameHeld();
    endWithKey();
    EXPECT_EQ(app_->err(), "");
}

// Pressed on the way to something else (Alt+Tab, Shift before a click): none
// ends the run, and a click after them still stamps.
TEST_F(StampTest, ModifierKeysAloneLeaveItRunning) {
    const std::vector<unsigned long> modifiers = {
        XK_Shift_L,   XK_Shift_R,   XK_Control_L,        XK_Control_R,   XK_Alt_L,
        XK_Alt_R,     XK_Meta_L,    XK_Meta_R,           XK_Super_L,     XK_Super_R,
        XK_Caps_Lock, XK_Caps_Lock, XK_ISO_Level3_Shift, XK_Mode_switch, XK_Multi_key,
        XK_Num_Lock,  XK_Num_Lock,  XK_Scroll_Lock,      XK_Scroll_Lock,
    };
    for (const unsigned long keysym : modifiers) keycodeFor(x_->connection(), keysym);
    ASSERT_TRUE(start());
    window_->moveTo(320, 240);
    for (const unsigned long keysym : modifiers) {
        window_->key(true, keysym);
        window_->key(false, keysym);
    }
    expectAliveThenEndWithKey();
}

// A dead key waits for the key after it, on both runtimes (classic SDL
// names it Compose, SDL 2 hands it to the input method); that key ends the
// run, with Xlib's Compose table left empty for speed.
TEST_F(StampTest, DeadKeyWaitsForTheKeyAfterIt) {
    keycodeFor(x_->connection(), XK_dead_acute);
    ASSERT_TRUE(start());
    window_->moveTo(320, 240);
    window_->key(true, XK_dead_acute);
    window_->key(false, XK_dead_acute);
    expectAliveThenEndWithKey();
}

// Ctrl-C in the terminal it was started from: the release, then the signal.
TEST_F(StampTest, InterruptEndsTheRunByTheSignal) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    expectStampAt(s, 200, 300);
    SDL_FreeSurface(s);
    kill(app_->pid(), SIGINT);
    EXPECT_EQ(app_->wait(), -1);
    EXPECT_FALSE(app_->hung());
    EXPECT_EQ(app_->signal(), SIGINT);
    EXPECT_EQ(app_->err(), "");
    EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
}

// A signal that comes after the last look for one and before the wait sleeps
// wakes the wait all the same: the run ends by it, idle as it is.
TEST_F(StampTest, SignalJustBeforeTheWaitEndsTheRun) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ChildProcess::Options run = previewRun(*x_, {kFont, "24", "Hello"});
        injectFaults(run, "", dir_ / "calls.log");
        run.env["FAULT_RAISE"] = "poll:1:" + std::to_string(signal);
        ChildProcess app(run);
        EXPECT_EQ(app.wait(seconds(10)), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), signal);
        EXPECT_EQ(app.err(), "");
        EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
        std::remove((dir_ / "calls.log").c_str());
    }
}

// Destroyed by another client (a window manager's kill, xdotool windowclose),
// the window ends the run as closing it does: status 0, nothing said, all
// released; what SDL then does to the window it lost is no error of the run's.
TEST_F(StampTest, WindowDestroyedByAnotherClientEndsTheRunAsAClose) {
    ASSERT_TRUE(start());
    SDL_Surface* s = stamp();
    expectStampAt(s, 200, 300);
    SDL_FreeSurface(s);
    window_->destroy();
    EXPECT_EQ(app_->wait(seconds(10)), 0);
    EXPECT_FALSE(app_->hung());
    EXPECT_EQ(app_->err(), "");
    // On sdl12-compat SDL's shutdown is left out: it would wait for the dead
    // window under a window manager (WindowDestroyedUnderAWindowManagerEndsTheRun).
    std::vector<std::string> calls = kPreviewCalls;
    if (onSdl12Compat()) calls.pop_back();
    EXPECT_EQ(readLines(dir_ / "calls.log"), calls);
}

// Under a window manager (openbox), which frames the window, sdl12-compat's
// SDL 2 would wait at its video shutdown for an event of the destroyed window
// that never comes, and only SIGKILL ended it: the preview and a view end with
// status 0 on both runtimes.
NEEDS_NAMED_IN_BODY(Preview, WindowDestroyedUnderAWindowManagerEndsTheRun);
TEST_F(Preview, WindowDestroyedUnderAWindowManagerEndsTheRun) {
    SKIP_IF_MISSING(missingXServer(), missingCommand("/usr/bin/openbox", "openbox"));
    XServer x;
    const Openbox manager(x);
    ASSERT_TRUE(manager.started()) << "openbox did not start";
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kFont, "24", "Hello"}, {"-waterfall", kFont, "24", "Hello"}}) {
        SCOPED_TRACE(args[0]);
        int width = 640, height = 480;
        if (args[0] == "-waterfall") {
            ChildProcess::Options image = previewRun(x, args);
            image.argv.insert(image.argv.begin() + 1, {"-o", dir / "view.png"});
            ASSERT_EQ(runToEnd(image).status, 0);
            const DecodedImage view = readPng(dir / "view.png");
            width = view.width;
            height = view.height;
        }
        RunningPreview preview(x, previewRun(x, args), width, height);
        ASSERT_TRUE(preview.ready());
        ASSERT_TRUE(preview.window().waitUntilFramed(seconds(5))) << "openbox framed no window";
        preview.window().destroy();
        EXPECT_EQ(preview.app().wait(seconds(10)), 0) << preview.app().err();
        EXPECT_FALSE(preview.app().hung());
        EXPECT_EQ(preview.app().err(), "");
    }
}

// Any other protocol error the X server reports ends the run after the
// orderly release, with Xlib's text of it and status 2: also a BadWindow
// that is not about the preview's own windows. Of two, the first is said.
TEST_F(StampTest, OtherXErrorEndsTheRunWithXlibsText) {
    const char* const badPixmap = "BadPixmap (invalid Pixmap parameter)";
    const char* const badWindow = "BadWindow (invalid Window parameter)";
    for (const auto& [refused, text] : {std::pair{"pixmap", badPixmap},
                                        {"window", badWindow},
                                        {"pixmap,window", badPixmap},
                                        {"window,pixmap", badWindow}}) {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(start("", {{"FAULT_X_ERROR", refused}}));
        window_->click(200, 300);  // the stamp's update sends the refused request
        EXPECT_EQ(app_->wait(seconds(10)), 2);
        EXPECT_FALSE(app_->hung());
        EXPECT_EQ(app_->err(), std::string("Couldn't keep the display: ") + text + "\n");
        EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
        std::remove((dir_ / "calls.log").c_str());
    }
}

// The wait on the display that fails ends the run as a failed wait on any
// driver: reported, status 0, everything released.
TEST_F(StampTest, FailedWaitOnTheDisplayIsReportedAndEndsWithStatus0) {
    ChildProcess::Options run = previewRun(*x_, {kFont, "24", "Hello"});
    injectFaults(run, "poll", dir_ / "calls.log");
    const RunResult r = runToEnd(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "SDL_PullEvent() error: Input/output error\n");
    EXPECT_EQ(readLines(dir_ / "calls.log"), kPreviewCalls);
}

// Waiting, the preview sleeps until an event comes: SDL 1.2's own wait would
// wake it about 100 times a second, on both runtimes.
TEST_F(StampTest, IdlePreviewSleepsUntilAnEventComes) {
    ASSERT_TRUE(start());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // done with the first frame
    const long before = voluntaryContextSwitches(app_->pid());
    std::this_thread::sleep_for(seconds(2));
    EXPECT_LT(voluntaryContextSwitches(app_->pid()) - before, 10);
    expectAliveThenEndWithKey();
}

TEST_F(StampTest, ColourKeyRefusedStampsCoverTheirBox) {
    ASSERT_TRUE(start("SDL_SetColorKey"));
    SDL_Surface* s = stamp(false);
    expectStampAt(s, 200, 300);
    expectStampAt(s, 214, 309);
    SDL_FreeSurface(s);
    endWithKey();
    EXPECT_EQ(app_->err(), "Warning: Couldn't set text colorkey: injected SDL_SetColorKey\n");
}

TEST_F(StampTest, FailedStampIsReportedAndTheLoopGoesOn) {
    ASSERT_TRUE(start("SDL_UpperBlit:3"));  // caption, centred text, then the first stamp
    SDL_Surface* s = stamp();
    window_->click(100, 100);
    expectStampAt(s, 400, 300);
    SDL_FreeSurface(s);
    endWithKey();
    EXPECT_EQ(app_->err(), "Couldn't blit text to display: injected SDL_UpperBlit\n");
}

TEST_F(StampTest, FailedDisplayConversionKeepsTheRenderersImage) {
    ASSERT_TRUE(start("SDL_DisplayFormat"));
    SDL_Surface* s = stamp(true, false);
    expectStampAt(s, 200, 300);
    expectStampAt(s, 214, 309);
    SDL_FreeSurface(s);
    endWithKey();
    EXPECT_EQ(app_->err(), "");
    // No converted copy: the renderer's image is the stamp, so one free fewer.
    EXPECT_EQ(readLines(dir_ / "calls.log"), callsFreeing({"caption", "stamp"}));
}

}  // namespace
