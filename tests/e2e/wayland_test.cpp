// The preview as a native Wayland client (SDL 2's own driver, under
// sdl12-compat) in a real compositor: the same pixels, input and endings as
// on X11.
#include "display_fixture.h"
#include "fixtures.h"
#include "preview_expect.h"
#include "wayland_session.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <string>

namespace {

using std::chrono::seconds;

const std::string kFont = SANS_FONT;

// Where the pointer waits: the sprite the compositor draws there covers
// only background.
constexpr int kRestX = 639, kRestY = 479;

// The pointer's sprite, drawn by the compositor into its output.
Box pointerSprite(int x, int y) { return {x - 8, y - 8, 48, 48}; }

class WaylandPreview : public DisplayTest {
  protected:
    void SetUp() override {
        if (!onSdl12Compat())
            GTEST_SKIP() << "classic SDL 1.2 has no Wayland driver (\"No available video device\")";
        SKIP_IF_MISSING(missingXServer(), missingCommand("/usr/bin/weston", "weston"));
        x_ = std::make_unique<XServer>();
        weston_ = std::make_unique<WestonCompositor>(*x_);
        ASSERT_EQ(weston_->failure(), "");
    }

    const PreviewWindow& output() const { return weston_->output(); }

    // Starts a preview of "Hello" at 24 pt; true once its first frame shows.
    // Without the driver named, the program finds the compositor by its
    // socket in XDG_RUNTIME_DIR, under the default name.
    bool start(const std::map<std::string, std::string>& env = {}, bool driverNamed = true) {
        ChildProcess::Options run =
            fontglanceRun({kFont, "24", "Hello"}, driverNamed ? "wayland" : "");
        for (const auto& [name, value] : weston_->clientEnvironment()) run.env[name] = value;
        if (!driverNamed) run.env.erase("WAYLAND_DISPLAY");
        for (const auto& [name, value] : env) run.env[name] = value;
        run.env["LC_ALL"] = "C.UTF-8";
        app_ = std::make_unique<ChildProcess>(run);
        if (!app_->waitForStdout("\n", seconds(10))) {
            ADD_FAILURE() << "no report line: " << app_->err();
            return false;
        }
        // The compositor moves its own pointer by the X pointer's motion, and
        // stops it at the output's edges: once it serves a client, a move past
        // the corner brings the two together.
        output().moveOutside();
        output().moveTo(0, 0);
        output().moveTo(kRestX, kRestY);
        drawFirstFrame(expected_, font_.get(), look_, kFont, "Hello");
        return framesMatch(pointerSprite(kRestX, kRestY));
    }

    // A key ends the run with 0 and nothing said.
    void expectEndByKey() {
        output().key(true);
        output().key(false);
        EXPECT_EQ(app_->wait(), 0);
        EXPECT_FALSE(app_->hung());
        EXPECT_EQ(app_->err(), "");
    }

    // SIGTERM ends the run by the signal, silently.
    void expectEndBySignal() {
        kill(app_->pid(), SIGTERM);
        EXPECT_EQ(app_->wait(), -1);
        EXPECT_FALSE(app_->hung());
        EXPECT_EQ(app_->signal(), SIGTERM);
        EXPECT_EQ(app_->err(), "");
    }

    bool framesMatch(const Box& sprite) {
        const Frame want = expected_.frame();
        const Frame got = output().waitFor(want, seconds(5), sprite);
        EXPECT_EQ(firstDifference(got, want, sprite), -1) << describeDifference(got, want, sprite);
        return firstDifference(got, want, sprite) < 0;
    }

    TextLook look_ = [] {
        TextLook l;
        l.size = 24;
        return l;
    }();
    InProcessFont font_{kFont.c_str(), 24};
    ExpectedScreen expected_{look_};
    std::unique_ptr<XServer> x_;
    std::unique_ptr<WestonCompositor> weston_;
    std::unique_ptr<ChildProcess> app_;
};

TEST_F(WaylandPreview, FirstFrameAndStampsAsOnX11ThenAKeyEnds) {
    ASSERT_TRUE(start());
    SDL_Surface* s = makeStamp(renderLook(font_.get(), look_, "Hello"), expected_);
    for (const auto& [x, y] : {std::pair{200, 300}, {0, 0}, {214, 309}, {600, 100}}) {
        SCOPED_TRACE("click at " + std::to_string(x) + ", " + std::to_string(y));
        output().click(x, y);
        expected_.blit(s, x - s->w / 2, y - s->h / 2);
        EXPECT_TRUE(framesMatch(pointerSprite(x, y)));
    }
    SDL_FreeSurface(s);
    expectEndByKey();
}

TEST_F(WaylandPreview, TermSignalEndsTheRunByIt) {
    ASSERT_TRUE(start());
    expectEndBySignal();
}

// The compositor's window covered, then iconified and restored on the X server.
TEST_F(WaylandPreview, RepaintsWhatWasCoveredOrUnmapped) {
    ASSERT_TRUE(start());
    SDL_Surface* s = makeStamp(renderLook(font_.get(), look_, "Hello"), expected_);
    output().click(200, 300);
    expected_.blit(s, 200 - s->w / 2, 300 - s->h / 2);
    SDL_FreeSurface(s);
    EXPECT_TRUE(framesMatch(pointerSprite(200, 300)));
    output().coverAndUncover();
    EXPECT_TRUE(framesMatch(pointerSprite(200, 300)));
    output().unmapAndMap();
    EXPECT_TRUE(framesMatch(pointerSprite(200, 300)));
    // Ended by a signal: weston takes the keyboard focus back in its own time.
    expectEndBySignal();
}

// A dead X display offered first: the compositor is found after it, and
// nothing is said about the display that failed.
TEST_F(WaylandPreview, FoundByItsDefaultSocketAfterADeadX11Display) {
    ASSERT_TRUE(start({{"DISPLAY", kDeadDisplay}}, false));
    expectEndByKey();
}

// The protocol log shows the title the compositor was given.
TEST_F(WaylandPreview, WindowIsTitled) {
    ASSERT_TRUE(start({{"WAYLAND_DEBUG", "1"}}));
    output().key(true);
    output().key(false);
    EXPECT_EQ(app_->wait(), 0);
    EXPECT_NE(app_->err().find(".set_title(\"DejaVuSans.ttf 24 pt - fontglance\")"),
              std::string::npos)
        << app_->err().substr(0, 2000);
}

}  // namespace
