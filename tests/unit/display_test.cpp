// Which video drivers a preview may try, and what it says when none starts.
#include "display.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A fact that is false leaves its drivers out of the list rather than moving them to the end, so
// no facts at all give an empty list.
TEST(DisplayDriversToTry, OnlyDisplaysAPersonSeesInSdlsOrder) {
    struct Case {
        // Filled by position: the first flag brings x11, the second wayland, the third kmsdrm, the
        // fourth both fbcon and directfb. Reordering the members would change what the cases below
        // mean without a compile error.
        DisplayFacts facts;
        std::vector<std::string> drivers;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{true, false, false, false}, {"x11"}},
        {{false, true, false, false}, {"wayland"}},
        {{true, true, true, true}, {"x11", "wayland", "kmsdrm", "fbcon", "directfb"}},
        {{false, false, false, true}, {"fbcon", "directfb"}},
        {{false, false, true, false}, {"kmsdrm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayDriversToTry(c.facts), c.drivers) << ::testing::PrintToString(c.drivers);
}

// An empty display name counts as unset and falls back to wayland-0. An absolute name is the path
// itself and needs no runtime directory; a relative one without a directory gives an empty path.
TEST(DisplayDriversToTry, WaylandSocketWhereAClientWouldConnect) {
    EXPECT_EQ(waylandSocketPath(nullptr, "/run/user/1000"), "/run/user/1000/wayland-0");
    EXPECT_EQ(waylandSocketPath("", "/run/user/1000"), "/run/user/1000/wayland-0");
    EXPECT_EQ(waylandSocketPath("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
    EXPECT_EQ(waylandSocketPath("/tmp/w", nullptr), "/tmp/w");
    EXPECT_EQ(waylandSocketPath("wayland-1", nullptr), "");
    EXPECT_EQ(waylandSocketPath(nullptr, ""), "");
}

// An empty list selects the hint about the environment; otherwise the names are joined in the
// order tried.
TEST(DisplayDriversToTry, NoDisplayMessageSaysWhatWasTried) {
    EXPECT_EQ(noDisplayMessage({}),
              "Couldn't initialize SDL: no display (set DISPLAY, or choose a driver with "
              "SDL_VIDEODRIVER)\n");
    EXPECT_EQ(noDisplayMessage({"x11"}),
              "Couldn't initialize SDL: no display could be opened (tried x11)\n");
    EXPECT_EQ(noDisplayMessage({"x11", "wayland", "kmsdrm"}),
              "Couldn't initialize SDL: no display could be opened (tried x11, wayland, kmsdrm)\n");
}

// The name is compared whole and without regard to case, so neither a list holding x11 nor the
// prefix x1 matches, and null is accepted.
TEST(DisplayDriversToTry, OnlyX11SkipsTheComposeTable) {
    EXPECT_TRUE(driverReadsXlibComposeTable("x11"));
    EXPECT_TRUE(driverReadsXlibComposeTable("X11"));
    for (const char* other : {"wayland", "x11,wayland", "dummy", "", "x1"})
        EXPECT_FALSE(driverReadsXlibComposeTable(other)) << other;
    EXPECT_FALSE(driverReadsXlibComposeTable(nullptr));
}

// A DRM device directory counts only a card, not a render node alone.
TEST(DisplayDriversToTry, DrmCardOnlyWhereACardIs) {
    // mkdtemp writes the directory's name over the X's, so this must be a writable array.
    char dir[] = "/tmp/fontglance-dri-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = dir;
    EXPECT_FALSE(hasDrmCard(path.c_str()));  // empty
    // Plain files are enough here, since the entry's name decides and not its being a device.
    std::FILE* render = std::fopen((path + "/renderD128").c_str(), "w");
    ASSERT_NE(render, nullptr);
    std::fclose(render);
    EXPECT_FALSE(hasDrmCard(path.c_str()));
    std::FILE* card = std::fopen((path + "/card0").c_str(), "w");
    ASSERT_NE(card, nullptr);
    std::fclose(card);
    EXPECT_TRUE(hasDrmCard(path.c_str()));
    // rmdir takes only an empty directory, and the last check needs it gone.
    std::remove((path + "/card0").c_str());
    std::remove((path + "/renderD128").c_str());
    rmdir(path.c_str());
    EXPECT_FALSE(hasDrmCard(path.c_str()));  // no such directory
}

}  // namespace

TEST(WindowRoom, TheWorkAreaLessTheFrameElseTheScreen) {
    const ImageSize screen = {1280, 800};
    WindowManagerRoom none;
    EXPECT_EQ(windowRoomIn(screen, none).height, 800);  // no window manager: the screen
    WindowManagerRoom framed;
    framed.hasFrame = true;
    framed.left = framed.right = 1;
    framed.top = 21;
    framed.bottom = 1;
    // 1280 less 1 on each side; the height is 800 - 21 - 1 = 778.
    EXPECT_EQ(windowRoomIn(screen, framed).width, 1278);
    EXPECT_EQ(windowRoomIn(screen, framed).height, 778);
    WindowManagerRoom panel = framed;  // a panel of 30 along the bottom
    panel.hasWorkArea = true;
    // The work area takes the screen's place before the frame is subtracted: 770 - 21 - 1 = 748.
    panel.workArea = {1280, 770};
    EXPECT_EQ(windowRoomIn(screen, panel).height, 748);
    WindowManagerRoom absurd = framed;
    // 800 - 5000 - 1 is negative: the room is held at 1 pixel.
    absurd.top = 5000;
    EXPECT_EQ(windowRoomIn(screen, absurd).height, 1);
}
