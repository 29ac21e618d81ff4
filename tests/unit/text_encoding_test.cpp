// The checks and conversions of the text's encodings.
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextUnits, Latin1BytesAndUtf8Characters) {
    EXPECT_EQ(latin1Units("A\xe9\xff"), (std::vector<Uint16>{'A', 0xE9, 0xFF, 0}));
    EXPECT_EQ(latin1Units(""), (std::vector<Uint16>{0}));
    EXPECT_EQ(utf8Units("A\xc3\xa9\xe2\x82\xac\xef\xbb\xbf\xef\xbf\xbd"),
              (std::vector<Uint16>{'A', 0xE9, 0x20AC, 0xFEFF, 0xFFFD, 0}));
    EXPECT_EQ(utf8Units("\xdf\xbf\xe0\xa0\x80"), (std::vector<Uint16>{0x7FF, 0x800, 0}));
}

TEST(Utf8Check, AcceptsDrawableRejectsMalformedAndAboveFFFF) {
    const std::vector<std::string> good = {
        "",
        "plain ASCII",
        "\xc3\xa9t\xc3\xa9",
        "\xe2\x82\xac",
        "\xef\xbf\xbd",
        "\xef\xbf\xbf",  // U+FFFF, the last character the font library draws
        "\xed\x9f\xbf",
        "\xc2\x80",
    };
    const std::vector<std::string> bad = {
        "\xe2"
        "AB",           // lead byte followed by no continuation
        "abc\xe2\x82",  // cut short at the end
        "\xc3",         // cut short at the end
        "\x80",         // stray continuation
        "a\xbf"
        "b",
        "\xc0\xaf",  // overlong
        "\xc1\xbf",
        "\xe0\x80\xaf",
        "\xf0\x8f\xbf\xbf",
        "\xed\xa0\x80",  // surrogate
        "\xed\xbf\xbf",
        "\xf0\x90\x81\x81",  // U+10041: drawn as its low 16 bits, an "A"
        "\xf0\x9f\x98\x80",
        "\xf4\x8f\xbf\xbf",  // U+10FFFF
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xf5\x80\x80\x80",
        "\xff",
        "\xfe",
        "ok\xc3\xa9\xe2\x82"
        "x",
    };
    for (const std::string& s : good)
        EXPECT_TRUE(isValidUtf8(s.c_str())) << ::testing::PrintToString(s);
    for (const std::string& s : bad)
        EXPECT_FALSE(isValidUtf8(s.c_str())) << ::testing::PrintToString(s);
}

}  // namespace
