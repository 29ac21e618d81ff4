// The one way to say something: a message formatted whole and shown as one
// line, whatever its arguments hold (a font path with a line end and an
// escape sequence, the library's text repeating it).
#include "shutdown.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Report, MessageIsFormattedWholeAndShownAsOneLine) {
    EXPECT_EXIT(
        {
            report("Couldn't load %d pt font from %s: %s\n", 18, "a\nb\x1b[2J.ttf",
                   "Couldn't open a\nb\x1b[2J.ttf");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Couldn't load 18 pt font from a\\?b\\?\\[2J\\.ttf: Couldn't open a\\?b\\?\\[2J\\.ttf\n$");
}

}  // namespace
