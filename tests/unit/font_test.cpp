#include "font.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(PointSizeFor, ReadsSizeArgAsAtoiWithDefault18) {
    struct Case {
        const char* sizeArg;
        int expected;
    };
    const std::vector<Case> cases = {
        {nullptr, 18},
        {"0", 18},
        {"abc", 18},
        {"", 18},
        {"big", 18},
        {"-0", 18},
        {"24", 24},
        {"12pt", 12},
        {"-5", -5},
        {"  \t+9", 9},
        {"\n7x", 7},
        {"- 5", 18},
        {"65535", 65535},
        {"67108874", 67108874},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond int the value saturates: atoi's wrap would turn 2^32 + 10 into 10.
        {"4294967306", INT_MAX},
        {"-4294967306", INT_MIN},
        {"99999999999999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeArg == nullptr ? "<absent>" : c.sizeArg);
        PreviewOptions options;
        options.sizeArg = c.sizeArg;
        EXPECT_EQ(pointSizeFor(options), c.expected);
    }
}

}  // namespace
