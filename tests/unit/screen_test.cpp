// The palette, the caption and the window title, without a display.
#include "screen.h"
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects only the red byte of the first count entries, as int so that a failed vector comparison
// prints numbers; count must not exceed the palette's 256 entries.
std::vector<int> channel(const GradientPalette& p, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(p[i].r);
    return values;
}

TEST(GradientPalette, QuarterStepsThenWrapAround) {
    const GradientPalette up = buildGradientPalette({0, 0, 0, 0}, {255, 255, 255, 0});
    // Entry i is i * 255 / 4 in integer division, kept modulo 256: entry 1 is 63, entry 4 reaches
    // 255, and entry 5 is 318 - 256 = 62.
    EXPECT_EQ(channel(up, 10), (std::vector<int>{0, 63, 127, 191, 255, 62, 126, 190, 254, 61}));
    const GradientPalette down = buildGradientPalette({255, 255, 255, 0}, {0, 0, 0, 0});
    // Falling values wrap the other way: entry 5 is 255 - 318 = -63, which becomes 193.
    EXPECT_EQ(channel(down, 10), (std::vector<int>{255, 192, 128, 64, 0, 193, 129, 65, 1, 194}));
    EXPECT_EQ(up[255].r, (255 * 255 / 4) % 256);
    // C++'s % keeps the sign of its left operand, so 256 * 64 is added first: 255 - 16256 + 16384
    // = 383, and 383 % 256 = 127.
    EXPECT_EQ(down[255].r, (255 - 255 * 255 / 4 + 256 * 64) % 256);
}

TEST(GradientPalette, ChannelsAreIndependentAndFourthByteIsZero) {
    // Both colours carry 9 in the fourth byte, so the zero expected below can't have been copied
    // from them.
    const GradientPalette p = buildGradientPalette({44, 255, 0, 9}, {255, 255, 10, 9});
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].r, (44 + i * 211 / 4) % 256);
        EXPECT_EQ(p[i].g, 255);  // equal colours: one value throughout
        EXPECT_EQ(p[i].b, (i * 10 / 4) % 256);
        EXPECT_EQ(p[i].unused, 0);
    }
    EXPECT_EQ(p[4].r, 255);
    EXPECT_EQ(p[4].b, 10);
}

TEST(CaptionText, HoldsTheWholePathAsItIs) {
    EXPECT_EQ(captionText("/a/b.ttf"), "Font file: /a/b.ttf");
    // Percent signs must come through unchanged, which fails if the path is ever used as a format
    // string.
    EXPECT_EQ(captionText("100%s%n.ttf"), "Font file: 100%s%n.ttf");
    const std::string longPath(5000, 'x');
    EXPECT_EQ(captionText(longPath.c_str()), "Font file: " + longPath);
}

TEST(WindowTitle, FileNameInUtf8AndThePointSize) {
    struct Case {
        std::string text;
        const char* charset;
        std::string utf8;
    };
    // Each undecodable byte gives its own U+FFFD (EF BF BD), and an unknown charset gives the same
    // result as ASCII.
    const std::vector<Case> cases = {
        {"Deja Vu.ttf", "UTF-8", "Deja Vu.ttf"},
        {"caf\xc3\xa9.ttf", "UTF-8", "caf\xc3\xa9.ttf"},
        {"caf\xe9.ttf", "ISO-8859-1", "caf\xc3\xa9.ttf"},
        // Invalid bytes, a sequence cut short at the end, a surrogate.
        {"a\xff\xfe.ttf", "UTF-8", "a\xef\xbf\xbd\xef\xbf\xbd.ttf"},
        {"a.ttf\xe2\x82", "UTF-8", "a.ttf\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80x", "UTF-8", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},
        {"caf\xe9.ttf", "ANSI_X3.4-1968", "caf\xef\xbf\xbd.ttf"},
        {"caf\xe9.ttf", "no-such-charset", "caf\xef\xbf\xbd.ttf"},
        {"", "UTF-8", ""},
        // Longer in UTF-8 than the converter's output chunk: converted whole.
        {std::string(200, '\xe9'), "ISO-8859-1",
         [] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += "\xc3\xa9";
             return s;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8FromCharset(c.text, c.charset), c.utf8) << c.text << " in " << c.charset;
    // The locale here is C, whose charset is ASCII.
    EXPECT_EQ(windowTitle("/usr/share/fonts/My Font.ttf", 18, 0), "My Font.ttf 18 pt - fontglance");
    EXPECT_EQ(windowTitle("plain.otf", 65535, 0), "plain.otf 65535 pt - fontglance");
    EXPECT_EQ(windowTitle("dir/\xe9.ttf", 7, 0), "\xef\xbf\xbd.ttf 7 pt - fontglance");
    // A nonzero third argument follows the file name after a colon; the zeros above add nothing.
    EXPECT_EQ(windowTitle("/f/NotoSansCJK-Regular.ttc", 24, 2),
              "NotoSansCJK-Regular.ttc:2 24 pt - fontglance");
}

}  // namespace
