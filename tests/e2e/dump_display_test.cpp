// A dump opens no window, even where a display is there to open one on.
#include "display_fixture.h"
#include "fixtures.h"
#include "preview_session.h"
#include "x_session.h"

#include <gtest/gtest.h>

namespace {

class GlyphDumpOnADisplay : public DisplayTest {};

TEST_F(GlyphDumpOnADisplay, OpensNoWindow) {
    XServer x;
    x.watchWindows();
    TempDir dir;
    const RunResult r = Dump(dir, {SANS_FONT}).onDriver("x11").with("DISPLAY", x.display()).run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()).size(), kDumpedGlyphs);
    EXPECT_EQ(x.windowsMapped(), 0);

    // The watch does see windows: a preview's, on the same server.
    RunningPreview preview(x, previewRun(x, {SANS_FONT, "12", "x"}));
    ASSERT_TRUE(preview.ready());
    EXPECT_GT(x.windowsMapped(), 0);
    EXPECT_EQ(preview.close(), 0);
}

}  // namespace
