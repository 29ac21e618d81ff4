// A dump opens no window, even where a display is there to open one on.
#include "fixtures.h"
#include "x_session.h"

#include <gtest/gtest.h>

namespace {

TEST(GlyphDumpOnADisplay, OpensNoWindow) {
    XServer x;
    x.watchWindows();
    TempDir dir;
    ChildProcess::Options run = fontglanceRun({"-dump", SANS_FONT}, "x11");
    run.env["DISPLAY"] = x.display();
    run.workDir = dir.path();
    const RunResult r = runToEnd(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()).size(), 75u);
    EXPECT_EQ(x.windowsMapped(), 0);

    // The watch does see windows: a preview's, on the same server.
    ChildProcess::Options previewRun = fontglanceRun({SANS_FONT, "12", "x"}, "x11");
    previewRun.env["DISPLAY"] = x.display();
    ChildProcess preview(previewRun);
    // SDL discards the events pending when it finishes setting the mode, so a
    // close request sent as soon as the window maps can be lost: wait for the
    // report line, printed after the mode is set.
    ASSERT_TRUE(preview.waitForStdout("\n", std::chrono::seconds(10))) << preview.err();
    PreviewWindow window(x, std::chrono::seconds(10));
    ASSERT_TRUE(window.found());
    EXPECT_GT(x.windowsMapped(), 0);
    window.requestClose();
    EXPECT_EQ(preview.wait(), 0);
}

}  // namespace
