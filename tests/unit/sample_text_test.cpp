// Where the sample text is drawn.
#include "sample_text.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Half the space left over goes before the image: (640 - 101) / 2 is 269.5, cut to 269. An image
// larger than the target gets a negative start.
TEST(Centring, TruncatesTowardZeroAndCarriesTheSize) {
    struct Case {
        int imageW, imageH, x, y;
    };
    const std::vector<Case> cases = {
        {100, 30, 270, 225}, {101, 31, 269, 224},
        {640, 480, 0, 0},    {701, 20, -30, 230},  // -30.5 truncates to -30, not -31
        {702, 481, -31, 0},                        // -0.5 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageW);
        // The size comes back unclipped, even when larger than the target.
        const SDL_Rect r = centredRect(640, 480, c.imageW, c.imageH);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.w, c.imageW);
        EXPECT_EQ(r.h, c.imageH);
    }
}

}  // namespace
