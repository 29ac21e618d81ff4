#include "unicode_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> coverageLines(const std::vector<char32_t>& provided) {
    std::vector<std::string> lines;
    for (const BlockCoverage& c : blockCoverage(provided))
        lines.push_back(std::string(c.block->name) + ": " + std::to_string(c.provided) + " of " +
                        std::to_string(c.block->assigned));
    return lines;
}

// Blocks with no assigned character provided are left out; each character
// counts in its own block, the edges of blocks and of the planes included.
TEST(BlockCoverage, CountsEachAssignedCharacterInItsBlockAndSkipsEmptyBlocks) {
    struct Case {
        std::vector<char32_t> provided;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{0x0000, 0x007F, 0x0080}, {"Basic Latin: 2 of 128", "Latin-1 Supplement: 1 of 128"}},
        {{0x00FF, 0x0100, 0x4E00, 0x9FFF},
         {"Latin-1 Supplement: 1 of 128", "Latin Extended-A: 1 of 128",
          "CJK Unified Ideographs: 2 of 20992"}},
        // A code in no block (between Kangxi Radicals and the next block)
        // counts nowhere; nor do unassigned ones (U+FFFE, U+FFFF, U+FFF0).
        {{0x2FE0, 0xFFF0, 0xFFFD, 0xFFFE, 0xFFFF}, {"Specials: 1 of 5"}},
        {{0xFFF0, 0xFFFF}, {}},
        // Above U+FFFF, up to the last plane.
        {{0xFFFD, 0x10000, 0x1D538, 0x1F600, 0x10FFFD, 0x10FFFF},
         {"Specials: 1 of 5", "Linear B Syllabary: 1 of 88",
          "Mathematical Alphanumeric Symbols: 1 of 996", "Emoticons: 1 of 80",
          "Supplementary Private Use Area-B: 1 of 65534"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        EXPECT_EQ(coverageLines(c.provided), c.lines);
    }
}

TEST(BlockCoverage, TableRunsInCodeOrderOverEveryPlane) {
    const std::vector<UnicodeBlock>& blocks = unicodeBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().first, 0x0000u);
    EXPECT_EQ(blocks.back().last, 0x10FFFFu);
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].name);
        EXPECT_LE(blocks[i].first, blocks[i].last);
        int assigned = 0;
        for (char32_t code = blocks[i].first; code <= blocks[i].last; ++code)
            assigned += isAssigned(code);
        EXPECT_EQ(assigned, blocks[i].assigned);  // the runs and the counts agree
        if (i > 0) {
            EXPECT_GT(blocks[i].first, blocks[i - 1].last);
        }
    }
    EXPECT_STREQ(unicodeVersion(), "15.0.0");
}

// As UnicodeData.txt lists them: private use and surrogates have their
// categories; noncharacters and unassigned codes have none.
TEST(Assigned, WhatUnicodeDataListsPrivateUseIncluded) {
    for (const char32_t code :
         {0x0000u, 0x0041u, 0xD800u, 0xE000u, 0xFFFDu, 0x1D538u, 0xF0000u, 0x10FFFDu})
        EXPECT_TRUE(isAssigned(code)) << std::hex << code;
    for (const char32_t code : {0x0378u, 0xFDD0u, 0xFFFEu, 0xFFFFu, 0x1FFFEu, 0x10FFFFu, 0x110000u})
        EXPECT_FALSE(isAssigned(code)) << std::hex << code;
}

TEST(MissingCharacters, EachOnceInOrderOfFirstAppearance) {
    const std::vector<char32_t> provided = {'A', 0xE9, 0x1D538};
    struct Case {
        std::vector<char32_t> text;
        std::string missing;
        std::string present;
    };
    const std::vector<Case> cases = {
        {{}, "none", "none"},
        {{'A', 0xE9, 'A'}, "none", "U+0041 U+00E9"},
        {{'b', 'A', 0x20AC, 'b', 0xFFFF, 0x20AC}, "U+0062 U+20AC U+FFFF", "U+0041"},
        {{0x0000, 0x0915}, "U+0000 U+0915", "none"},
        {{0x1F600, 0x1D538, 0x10FFFF, 0x1F600}, "U+1F600 U+10FFFF", "U+1D538"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(codePointList(missingCharacters(c.text, provided)), c.missing);
        EXPECT_EQ(codePointList(presentCharacters(c.text, provided)), c.present);
    }
}

TEST(BlockNamed, NamesAsInfoPrintsThemOrACodeTheyHold) {
    for (const auto& [given, name] : std::vector<std::pair<const char*, const char*>>{
             {"Cyrillic", "Cyrillic"},
             {"cyrillic", "Cyrillic"},
             {"latin-1 supplement", "Latin-1 Supplement"},
             {"LATIN_1_SUPPLEMENT", "Latin-1 Supplement"},
             {"greek and coptic", "Greek and Coptic"},
             {"U+0400", "Cyrillic"},
             {"u+04ff", "Cyrillic"},
             {"U+1F600", "Emoticons"},
             {"U+10FFFF", "Supplementary Private Use Area-B"}}) {
        const UnicodeBlock* block = blockNamed(given);
        ASSERT_NE(block, nullptr) << given;
        EXPECT_STREQ(block->name, name) << given;
    }
    // Seven digits are no U+XXXX form, even where their value names a block.
    for (const char* none :
         {"", "greek", "U+", "U+12", "U+0400x", "U+110000", "U+0378A0", "U+0000041", "- _"})
        EXPECT_EQ(blockNamed(none), nullptr) << none;
}

std::vector<char32_t> range(char32_t first, char32_t last) {
    std::vector<char32_t> codes;
    for (char32_t c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

std::vector<char32_t> sorted(std::vector<char32_t> codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool allInked(char32_t) { return true; }

TEST(AutoText, TheFacesOwnLettersOfItsFullestBlock) {
    const std::string latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    // All of Basic Latin's letters: those, whatever else the face has more of.
    std::vector<char32_t> ascii = range(0x20, 0x7E);
    std::vector<char32_t> withCjk = ascii;
    for (char32_t c : range(0x4E00, 0x4FFF)) withCjk.push_back(c);
    EXPECT_EQ(autoText(sorted(withCjk), allInked),
              std::vector<char32_t>(latin.begin(), latin.end()));
    // Cyrillic alone: its first 32 letters in code order.
    EXPECT_EQ(autoText(range(0x0400, 0x04FF), allInked), range(0x0400, 0x041F));
    // Without one Latin letter, the fullest block's characters, punctuation and
    // digits first where they come first; unassigned and symbol codes skipped.
    std::vector<char32_t> noZ = range(0x21, 0x79);
    const std::vector<char32_t> got = autoText(noZ, allInked);
    ASSERT_EQ(got.size(), kAutoTextLength);
    EXPECT_EQ(got[0], U'!');
    EXPECT_EQ(std::find(got.begin(), got.end(), U'$'), got.end());  // a symbol, not text
    EXPECT_EQ(std::find(got.begin(), got.end(), U'+'), got.end());
    // Fewer than 32: all of them. A tie keeps the lower block.
    EXPECT_EQ(autoText({0x05D0, 0x05D1, 0x0627, 0x0628}, allInked),
              (std::vector<char32_t>{0x05D0, 0x05D1}));
    // Nothing that makes a text: none.
    EXPECT_EQ(autoText(range(0x2500, 0x257F), allInked), std::vector<char32_t>{});
    EXPECT_EQ(autoText({}, allInked), std::vector<char32_t>{});
}

// What has no ink is never chosen: a Latin letter without it loses Latin its
// place, a block whose letters all lack it gives way to the next, and an icon
// font's private-use characters stand in where no block has an inked letter.
TEST(AutoText, OnlyCharactersWithInkAndIconsWhereNoLetterHasAny) {
    const auto inkedBut = [](std::vector<char32_t> blank) {
        return
            [blank](char32_t c) { return std::find(blank.begin(), blank.end(), c) == blank.end(); };
    };
    std::vector<char32_t> ascii = range(0x20, 0x7E);
    const std::vector<char32_t> noBlankQ = autoText(ascii, inkedBut({'Q'}));
    EXPECT_EQ(std::find(noBlankQ.begin(), noBlankQ.end(), U'Q'), noBlankQ.end());
    EXPECT_EQ(noBlankQ.size(), kAutoTextLength);
    // Font Awesome's two Latin-1 letters have no contours; its icons do.
    std::vector<char32_t> awesome = {0xC6, 0xD8};
    for (char32_t c : range(0xF000, 0xF2E0)) awesome.push_back(c);
    EXPECT_EQ(autoText(awesome, inkedBut({0xC6, 0xD8})), range(0xF000, 0xF01F));
    // Blank icons are skipped too; an icon font with none inked gives none.
    std::vector<char32_t> icons = range(0xE000, 0xE040);
    EXPECT_EQ(autoText(icons, inkedBut(range(0xE000, 0xE004))), range(0xE005, 0xE024));
    EXPECT_EQ(autoText(icons, [](char32_t) { return false; }), std::vector<char32_t>{});
    // Private use never goes before an inked letter of any block.
    std::vector<char32_t> mixed = icons;
    mixed.insert(mixed.begin(), 0x05D0);
    EXPECT_EQ(autoText(mixed, allInked), std::vector<char32_t>{0x05D0});
    // A fuller block without ink gives way to a smaller one with it.
    std::vector<char32_t> two = range(0x0400, 0x04FF);
    two.insert(two.begin(), {0x0391, 0x0392});
    EXPECT_EQ(autoText(sorted(two), inkedBut(range(0x0400, 0x04FF))),
              (std::vector<char32_t>{0x0391, 0x0392}));
}

// An Arabic face's presentation forms outnumber its Arabic block, but its
// letters are chosen; the forms only where no other block has a letter.
TEST(AutoText, CompatibilityBlocksOnlyWhereNoOtherHasALetter) {
    for (const char* name : kCompatibilityBlocks) {
        SCOPED_TRACE(name);
        const UnicodeBlock* block = blockNamed(name);
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block->name, name);
        EXPECT_TRUE(isCompatibilityBlock(*block));
    }
    EXPECT_FALSE(isCompatibilityBlock(*blockNamed("arabic")));
    std::vector<char32_t> arabic = range(0x0620, 0x064A);
    for (char32_t c : range(0xFB50, 0xFDFF)) arabic.push_back(c);
    for (char32_t c : range(0xFE70, 0xFEFC)) arabic.push_back(c);
    EXPECT_EQ(autoText(sorted(arabic), allInked), range(0x0620, 0x063F));
    EXPECT_EQ(autoText(range(0xFE70, 0xFEFC), allInked).front(), 0xFE70u);
    std::vector<char32_t> fullwidth = range(0xFF01, 0xFF5E);
    EXPECT_EQ(autoText(fullwidth, allInked).size(), kAutoTextLength);
}

}  // namespace
