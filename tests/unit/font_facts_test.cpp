/*
 * Checks how 16.16 fixed-point numbers from a font become text, for revisions and for variation
 * axis values.
 */
#include "font_facts.h"

#include <gtest/gtest.h>

namespace {

// Adding 0.5 rounds correctly only for values from zero up, hence -fixed(12) below instead of
// fixed(-12).
constexpr long fixed(double value) { return static_cast<long>(value * 65536.0 + 0.5); }

// As ftdump prints a revision: three decimals, one final zero dropped.
TEST(FaceFacts, RevisionAsFtdumpPrintsIt) {
    EXPECT_EQ(revisionText(fixed(2.37)), "2.37");
    EXPECT_EQ(revisionText(fixed(3.019)), "3.019");
    EXPECT_EQ(revisionText(fixed(1.0)), "1.00");
    // 0x28F is 655, and 655 / 65536 is about 0.009995, which three decimals round to 1.010.
    EXPECT_EQ(revisionText(0x00010000 + 0x28F), "1.01");  // 1.00999..., as fonts store 1.01
    EXPECT_EQ(revisionText(fixed(0.5)), "0.50");
}

TEST(FaceFacts, AxisValuesAreIntegersWhereTheyAreOne) {
    EXPECT_EQ(axisValueText(fixed(100)), "100");
    EXPECT_EQ(axisValueText(fixed(900)), "900");
    EXPECT_EQ(axisValueText(-fixed(12)), "-12");
    EXPECT_EQ(axisValueText(fixed(0.5)), "0.5");
    EXPECT_EQ(axisValueText(fixed(14.25)), "14.25");
    EXPECT_EQ(axisValueText(fixed(32.125)), "32.125");
    EXPECT_EQ(axisValueText(0), "0");
}

}  // namespace
