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

// Whatever reaches the terminal is one line of plain text: C0, DEL, C1 and
// bytes outside well-formed UTF-8 become '?', one for each.
TEST(OneLine, ControlsAndBytesOutsideUtf8BecomeQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain.ttf", "plain.ttf"},
        {"a\nb\rc\td", "a?b?c?d"},
        {"\x1b[2J", "?[2J"},
        {"del\x7f", "del?"},
        {"csi\xc2\x9b"
         "2J",
         "csi?2J"},                                  // U+009B, a C1 control
        {"\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0"},  // U+0080, U+009F; U+00A0 stays
        {"caf\xe9.ttf", "caf?.ttf"},                 // Latin-1, not UTF-8
        {"\xff\xfe", "??"},
        {"cut\xe2\x82", "cut??"},
        {"\xed\xa0\x80", "???"},  // a surrogate
        {"\xc0\xaf", "??"},       // overlong
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\x1f\x20", "? "},                         // the last C0 control, then a space
        {"rlo\xe2\x80\xaegpj.ttf", "rlo?gpj.ttf"},  // U+202E reverses "jpg"
        {"\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d",
         "\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d"},                  // U+200B-U+200D stay
        {"\xe2\x80\xa7\xe2\x80\xaf", "\xe2\x80\xa7\xe2\x80\xaf"},  // U+2027 and U+202F stay
        {"\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x81\xa5\xe2\x81\xaa"},  // U+2065, U+206A stay
        {"\xd8\x9b\xd8\x9d", "\xd8\x9b\xd8\x9d"},                  // U+061B, U+061D stay
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(oneLine(text.c_str()), shown) << text;
    // Each bidirectional control and separator, wherever it stands.
    for (const char32_t control : {0x061Cu, 0x200Eu, 0x200Fu, 0x202Au, 0x202Bu, 0x202Cu, 0x202Du,
                                   0x202Eu, 0x2028u, 0x2029u, 0x2066u, 0x2067u, 0x2068u, 0x2069u})
        EXPECT_EQ(oneLine(("a" + utf8Of(control) + "b").c_str()), "a?b") << std::hex << control;
    EXPECT_EQ(oneLine(nullptr), "");
}

// -info counts characters, not 16-bit units, in every plane.
TEST(CodePoints, Utf8OfEveryPlaneAndSurrogatePairs) {
    EXPECT_EQ(utf8CodePoints("A\xc3\xa9\xf0\x9d\x94\xb8\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"),
              (std::vector<char32_t>{'A', 0xE9, 0x1D538, 0x1F600, 0x10FFFF}));
    EXPECT_EQ(utf8CodePoints(""), std::vector<char32_t>{});
    for (const char* bad :
         {"\xf4\x90\x80\x80", "\xf0\x8f\xbf\xbf", "\xed\xa0\x80", "a\xf0\x9f\x98"})
        EXPECT_FALSE(utf8CodePoints(bad).has_value()) << bad;
    // U+1D538 and U+1F600 as pairs; lone halves stand for themselves.
    EXPECT_EQ(codePointsOfUnits({0xFEFF, 'A', 0xD835, 0xDD38, 0xD83D, 0xDE00, 0}),
              (std::vector<char32_t>{0xFEFF, 'A', 0x1D538, 0x1F600}));
    EXPECT_EQ(codePointsOfUnits({0xDC00, 0xD800, 'x', 0xD800, 0, 'y'}),
              (std::vector<char32_t>{0xDC00, 0xD800, 'x', 0xD800}));
}

TEST(Utf8Of, EachLengthAndWhatIsNoCharacter) {
    EXPECT_EQ(utf8Of('A'), "A");
    EXPECT_EQ(utf8Of(0xE9), "\xc3\xa9");
    EXPECT_EQ(utf8Of(0x20AC), "\xe2\x82\xac");
    EXPECT_EQ(utf8Of(0x1F600), "\xf0\x9f\x98\x80");
    EXPECT_EQ(utf8Of(0xD800), "\xef\xbf\xbd");
    EXPECT_EQ(utf8Of(0x110000), "\xef\xbf\xbd");
    // Read back as it is written.
    for (const char32_t code :
         {U'\u0041', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        const std::optional<std::vector<char32_t>> back = utf8CodePoints(utf8Of(code).c_str());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, std::vector<char32_t>{code});
    }
}

}  // namespace
