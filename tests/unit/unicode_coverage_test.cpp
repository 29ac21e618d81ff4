#include "unicode_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> coverageLines(const ProvidedCharacters& provided) {
    std::vector<std::string> lines;
    for (const BlockCoverage& c : blockCoverage(provided))
        lines.push_back(std::string(c.block->name) + ": " + std::to_string(c.provided) + " of " +
                        std::to_string(c.block->assigned));
    return lines;
}

// Blocks with no character provided are left out; each character counts in
// its own block, the edges of blocks and of the range included.
TEST(BlockCoverage, CountsEachCharacterInItsBlockAndSkipsEmptyBlocks) {
    struct Case {
        std::vector<unsigned> provided;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{0x0000, 0x007F, 0x0080}, {"Basic Latin: 2 of 128", "Latin-1 Supplement: 1 of 128"}},
        {{0x00FF, 0x0100, 0x4E00, 0x9FFF},
         {"Latin-1 Supplement: 1 of 128", "Latin Extended-A: 1 of 128",
          "CJK Unified Ideographs: 2 of 20992"}},
        // A code in no block (between Kangxi Radicals and the next block) counts nowhere.
        {{0x2FE0, 0xFFFF}, {"Specials: 1 of 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.provided));
        ProvidedCharacters provided;
        for (unsigned code : c.provided) provided[code] = true;
        EXPECT_EQ(coverageLines(provided), c.lines);
    }
}

TEST(BlockCoverage, TableRunsInCodeOrderWithinTheSixteenBitRange) {
    const std::vector<UnicodeBlock>& blocks = unicodeBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().first, 0x0000);
    EXPECT_EQ(blocks.back().last, 0xFFFF);
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].name);
        EXPECT_LE(blocks[i].first, blocks[i].last);
        EXPECT_LE(blocks[i].assigned, blocks[i].last - blocks[i].first + 1);
        if (i > 0) {
            EXPECT_GT(blocks[i].first, blocks[i - 1].last);
        }
    }
    EXPECT_STREQ(unicodeVersion(), "15.0.0");
}

TEST(MissingCharacters, EachOnceInOrderOfFirstAppearance) {
    ProvidedCharacters provided;
    provided['A'] = provided[0xE9] = true;
    struct Case {
        std::vector<Uint16> text;
        std::string listed;
    };
    const std::vector<Case> cases = {
        {{}, "none"},
        {{'A', 0xE9, 'A'}, "none"},
        {{'b', 'A', 0x20AC, 'b', 0xFFFF, 0x20AC}, "U+0062 U+20AC U+FFFF"},
        {{0x0000, 0x0915}, "U+0000 U+0915"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(codePointList(missingCharacters(c.text, provided)), c.listed);
    }
}

}  // namespace
