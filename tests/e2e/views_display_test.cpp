// The views (-waterfall, -grid) in a window on a private X server: the window
// shows the frame the image file holds (as much of it as the screen does,
// saying so), clicks stamp nothing, and a key or a close ends it.
#include "display_fixture.h"
#include "fixtures.h"
#include "image_files.h"
#include "preview_expect.h"
#include "preview_session.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

const std::string kFont = SANS_FONT;

class ViewWindow : public DisplayTest {
  protected:
    // The view as -o writes it, the frame the window must show.
    Frame imageOf(const std::vector<std::string>& args) {
        ChildProcess::Options run = previewRun(*server_, args);
        run.env.erase("DISPLAY");
        run.argv.insert(run.argv.begin() + 1, {"-o", dir_ / "view.png"});
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, 0) << r.err;
        const DecodedImage image = readPng(dir_ / "view.png");
        EXPECT_EQ(image.error, "");
        return {image.width, image.height, image.pixels};
    }

    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        server_.emplace();
    }

    std::optional<XServer> server_;  // started once the test is known to run
    TempDir dir_;
};

// The part of a frame a window of that size shows from (x, y).
Frame partOf(const Frame& whole, int width, int height, int x = 0, int y = 0) {
    Frame part{width, height, {}};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            part.pixels.push_back(whole.at(x + column, y + row));
    return part;
}

TEST_F(ViewWindow, ShowsTheImageFilesFrameAndEndsByAKeyOrAClose) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-waterfall", kFont, "64", "Sphinx of black quartz"},
          {"-grid", "cyrillic", kFont, "14"}}) {
        SCOPED_TRACE(args[0]);
        const Frame want = imageOf(args);
        ASSERT_TRUE(want.width <= 1024 && want.height <= 768);  // the screen holds it whole
        for (const bool key : {true, false}) {
            SCOPED_TRACE(key ? "a key" : "a close");
            RunningPreview view(*server_, previewRun(*server_, args), want.width, want.height);
            ASSERT_TRUE(view.ready());
            const Frame got = view.window().waitFor(want, seconds(5));
            EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
            view.window().click(200, 100);  // a view stamps nothing
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const Frame after = view.window().grab();
            EXPECT_EQ(firstDifference(after, want), -1) << describeDifference(after, want);
            EXPECT_EQ(key ? view.endWithKey() : view.close(), 0);
            EXPECT_FALSE(view.app().hung());
            EXPECT_EQ(view.app().err(), "");
        }
    }
}

TEST_F(ViewWindow, LargerThanTheScreenShowsItsCornerAndSaysSo) {
    const std::vector<std::string> args = {"-waterfall", kFont, "256", "Sphinx of black quartz"};
    const Frame whole = imageOf(args);
    const int width = std::min(whole.width, 1024), height = std::min(whole.height, 768);
    ASSERT_TRUE(width < whole.width || height < whole.height);
    RunningPreview view(*server_, previewRun(*server_, args), width, height);
    ASSERT_TRUE(view.ready());
    const Frame want = partOf(whole, width, height);
    const Frame got = view.window().waitFor(want, seconds(5));
    EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
    EXPECT_EQ(view.endWithKey(), 0);
    EXPECT_EQ(view.app().err(), "The window shows " + std::to_string(width) + "x" +
                                    std::to_string(height) + " of " + std::to_string(whole.width) +
                                    "x" + std::to_string(whole.height) +
                                    " (arrows, Page Up/Down, Home/End and the wheel scroll); -o "
                                    "writes the whole\n");
}

// The arrows, Page Down, End and Home, the wheel and Shift with the wheel
// move the window over the frame: after each the window shows the file's
// pixels at that offset. Shift alone ends nothing; the space bar ends it.
TEST_F(ViewWindow, ScrollsOverTheFrameAsTheFileHoldsIt) {
    const std::vector<std::string> args = {"-waterfall", kFont, "256", "Sphinx of black quartz"};
    const Frame whole = imageOf(args);
    const int width = std::min(whole.width, 1024), height = std::min(whole.height, 768);
    ASSERT_TRUE(width < whole.width && height < whole.height);
    const int bottom = whole.height - height, lineX = width / 10, lineY = height / 10;
    RunningPreview view(*server_, previewRun(*server_, args), width, height);
    ASSERT_TRUE(view.ready());
    constexpr unsigned long kDown = 0xff54, kRight = 0xff53, kEnd = 0xff57, kHome = 0xff50,
                            kPageDown = 0xff56, kShift = 0xffe1;
    struct Move {
        const char* what;
        std::function<void()> act;
        int x, y;
    };
    const auto press = [&view](unsigned long keysym) {
        view.window().key(true, keysym);
        view.window().key(false, keysym);
    };
    const auto wheel = [&view](unsigned int button) {
        view.window().button(true, button);
        view.window().button(false, button);
    };
    const std::vector<Move> moves = {
        {"none yet", [] {}, 0, 0},
        {"Down", [&] { press(kDown); }, 0, lineY},
        {"Right", [&] { press(kRight); }, lineX, lineY},
        {"End", [&] { press(kEnd); }, lineX, bottom},
        {"Home", [&] { press(kHome); }, lineX, 0},
        {"the wheel down", [&] { wheel(5); }, lineX, lineY},
        {"Shift and the wheel down",
         [&] {
             press(kShift);  // its keycode known before the burst
             view.window().inOneBurst([&] {
                 view.window().key(true, kShift);
                 wheel(5);
                 view.window().key(false, kShift);
             });
         },
         2 * lineX, lineY},
        {"Page Down", [&] { press(kPageDown); }, 2 * lineX,
         std::min(bottom, lineY + height - height / 10)},
    };
    view.window().moveTo(width / 2, height / 2);
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.act();
        const Frame want = partOf(whole, width, height, m.x, m.y);
        const Frame got = view.window().waitFor(want, seconds(5));
        EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
    }
    // A held Down repeats, at SDL's pace (a first repeat after 500 ms, then
    // every 30): from the top, held for a second and a half, it goes on down
    // by more than one line.
    press(kHome);
    ASSERT_EQ(firstDifference(
                  view.window().waitFor(partOf(whole, width, height, 2 * lineX, 0), seconds(5)),
                  partOf(whole, width, height, 2 * lineX, 0)),
              -1);
    view.window().key(true, kDown);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    view.window().key(false, kDown);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Frame held = view.window().grab();
    int lines = -1;
    for (int k = 0; lines < 0 && k * lineY <= bottom; ++k)
        if (firstDifference(held, partOf(whole, width, height, 2 * lineX, k * lineY)) == -1)
            lines = k;
    if (lines < 0 && firstDifference(held, partOf(whole, width, height, 2 * lineX, bottom)) == -1)
        lines = bottom / lineY + 1;
    EXPECT_GT(lines, 2) << "a held Down did not repeat";
    EXPECT_TRUE(view.app().running()) << "a scroll or Shift ended the view";
    EXPECT_EQ(view.endWithKey(), 0);
}

// A property's 32-bit CARDINALs, as a window manager sets them; empty when unset.
std::vector<long> cardinals(_XDisplay* dpy, unsigned long window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 64, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data != nullptr) XFree(data);
    return values;
}

// Under a window manager (openbox) a view taller than the screen gets a
// window whose frame, title bar included, the work area holds whole: as
// high as the work area less the frame's top and bottom.
TEST(ViewUnderAWindowManager, WindowAndItsFrameFitTheWorkArea) {
    SKIP_IF_MISSING(missingXServer(), missingCommand("/usr/bin/openbox", "openbox"));
    XServer x;
    const Openbox manager(x);
    ASSERT_TRUE(manager.started()) << "openbox did not start";
    ChildProcess app(previewRun(x, {"-grid", "cyrillic", kFont, "36"}));
    ASSERT_TRUE(app.waitForStdout("\n", seconds(10))) << app.err();
    std::smatch m;
    const std::string err = app.err();
    ASSERT_TRUE(std::regex_search(
        err, m, std::regex("The window shows ([0-9]+)x([0-9]+) of ([0-9]+)x([0-9]+)")))
        << err;
    const int width = std::stoi(m[1]), height = std::stoi(m[2]);
    PreviewWindow window(x, seconds(10), "fontglance", app.pid(), width, height);
    ASSERT_TRUE(window.found());
    ASSERT_TRUE(window.waitUntilFramed(seconds(5)));
    _XDisplay* dpy = x.connection();
    const std::vector<long> area = cardinals(dpy, DefaultRootWindow(dpy), "_NET_WORKAREA");
    const std::vector<long> frame = cardinals(dpy, window.id(), "_NET_FRAME_EXTENTS");
    ASSERT_GE(area.size(), 4u);
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_GT(frame[2], 0) << "no title bar";
    EXPECT_EQ(height, area[3] - frame[2] - frame[3]);
    EXPECT_EQ(width, std::min<long>(std::stoi(m[3]), area[2] - frame[0] - frame[1]));
    // Where the window manager put it, its frame on the screen.
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window.id(), DefaultRootWindow(dpy), 0, 0, &rootX, &rootY, &child);
    EXPECT_GE(rootY - frame[2], 0);
    EXPECT_LE(rootY + height + frame[3], DisplayHeight(dpy, DefaultScreen(dpy)));
    window.key(true);
    window.key(false);
    EXPECT_EQ(app.wait(seconds(10)), 0) << app.err();
}

}  // namespace

namespace {

// -watch: the window follows the font file. A new version renamed onto it
// and one written in place are each drawn as -o draws them, within a
// second or so of the write; a damaged one keeps the last drawing, said.
TEST_F(ViewWindow, WatchDrawsEachNewVersionOfTheFile) {
    const std::string font = dir_ / "watched.ttf";
    const auto put = [&](const std::string& from, bool inPlace) {
        const std::string bytes = readFile(from);
        const std::string target = inPlace ? font : dir_ / "next.ttf";
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        if (!inPlace) std::filesystem::rename(target, font);
    };
    put(kFont, true);
    const std::vector<std::string> args = {font, "24", "Hamburgefonstiv"};
    const Frame sans = imageOf(args);
    std::vector<std::string> watching = args;
    watching.insert(watching.begin(), "-watch");
    RunningPreview preview(*server_, previewRun(*server_, watching));
    ASSERT_TRUE(preview.ready());
    Frame got = preview.window().waitFor(sans, seconds(5));
    EXPECT_EQ(firstDifference(got, sans), -1) << describeDifference(got, sans);

    put(SERIF_BOLD_FONT, false);  // renamed onto it
    const Frame serif = imageOf(args);
    got = preview.window().waitFor(serif, seconds(3));
    EXPECT_EQ(firstDifference(got, serif), -1) << describeDifference(got, serif);

    put(kFont, true);  // written in place
    got = preview.window().waitFor(sans, seconds(3));
    EXPECT_EQ(firstDifference(got, sans), -1) << describeDifference(got, sans);

    std::ofstream(dir_ / "next.ttf", std::ios::binary) << readFile(kFont).substr(0, 100);
    std::filesystem::rename(dir_ / "next.ttf", font);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    got = preview.window().grab();
    EXPECT_EQ(firstDifference(got, sans), -1) << describeDifference(got, sans);
    EXPECT_EQ(preview.endWithKey(), 0);
    const std::string said = preview.app().err();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    EXPECT_NE(said.find("reloaded " + font + " (revision "), std::string::npos) << said;
    EXPECT_NE(said.find("Couldn't reload " + font + ": FreeType error "), std::string::npos)
        << said;
    EXPECT_NE(said.find("; showing the last one\n"), std::string::npos) << said;
}

// -watch of a link, as a build's output is often reached: a write to the
// file it leads to is drawn, as is the file a retargeted link leads to next;
// the build's directory removed and made again is watched again once back.
TEST_F(ViewWindow, WatchFollowsALinkAndADirectoryMadeAgain) {
    const std::string build = dir_ / "build", link = dir_ / "current.ttf";
    std::filesystem::create_directory(build);
    const auto write = [](const std::string& to, const std::string& from) {
        std::ofstream(to, std::ios::binary | std::ios::trunc) << readFile(from);
    };
    std::filesystem::create_symlink("build/v.ttf", link);
    const std::vector<std::string> args = {link, "24", "Hamburgefonstiv"};
    write(build + "/v.ttf", SERIF_BOLD_FONT);
    const Frame serif = imageOf(args);
    write(build + "/v.ttf", kFont);
    const Frame sans = imageOf(args);
    std::vector<std::string> watching = args;
    watching.insert(watching.begin(), "-watch");
    RunningPreview preview(*server_, previewRun(*server_, watching));
    ASSERT_TRUE(preview.ready());
    Frame got = preview.window().waitFor(sans, seconds(5));
    ASSERT_EQ(firstDifference(got, sans), -1) << describeDifference(got, sans);
    const auto expect = [&](const char* what, const Frame& want) {
        SCOPED_TRACE(what);
        const Frame shown = preview.window().waitFor(want, seconds(4));
        EXPECT_EQ(firstDifference(shown, want), -1) << describeDifference(shown, want);
    };
    write(build + "/v.ttf", SERIF_BOLD_FONT);
    expect("the file the link leads to written", serif);
    write(build + "/w.ttf", kFont);
    std::filesystem::create_symlink("build/w.ttf", dir_ / "next.ttf");
    std::filesystem::rename(dir_ / "next.ttf", link);
    expect("the link led to another file", sans);
    write(build + "/w.ttf", SERIF_BOLD_FONT);
    expect("that file written", serif);
    std::filesystem::remove_all(build);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::filesystem::create_directory(build);
    write(build + "/w.ttf", kFont);
    expect("the directory made again", sans);
    EXPECT_EQ(preview.endWithKey(), 0);
}

}  // namespace
