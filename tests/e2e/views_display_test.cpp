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

#include <algorithm>
#include <optional>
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

// The top-left corner of a frame, as a window of that size shows it.
Frame cornerOf(const Frame& whole, int width, int height) {
    Frame corner{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) corner.pixels.push_back(whole.at(x, y));
    return corner;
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
    const Frame want = cornerOf(whole, width, height);
    const Frame got = view.window().waitFor(want, seconds(5));
    EXPECT_EQ(firstDifference(got, want), -1) << describeDifference(got, want);
    EXPECT_EQ(view.endWithKey(), 0);
    EXPECT_EQ(view.app().err(), "The window shows " + std::to_string(width) + "x" +
                                    std::to_string(height) + " of " + std::to_string(whole.width) +
                                    "x" + std::to_string(whole.height) + "; -o writes the whole\n");
}

}  // namespace
