// A dump opens no window, even where a display is there to open one on.
#include "fixtures.h"
#include "preview_session.h"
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
    RunningPreview preview(x, previewRun(x, {SANS_FONT, "12", "x"}));
    ASSERT_TRUE(preview.ready());
    EXPECT_GT(x.windowsMapped(), 0);
    EXPECT_EQ(preview.close(), 0);
}

}  // namespace
