#include "composition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A size below the first step, 8, gives a list of that size alone, never an empty one.
TEST(WaterfallSizes, TheLadderUpToThePointSizeWhichEndsIt) {
    const std::vector<int> upTo18 = {8, 9, 10, 11, 12, 14, 16, 18};
    EXPECT_EQ(waterfallSizes(18), upTo18);
    EXPECT_EQ(waterfallSizes(20), (std::vector<int>{8, 9, 10, 11, 12, 14, 16, 18, 20}));
    EXPECT_EQ(waterfallSizes(8), std::vector<int>{8});
    EXPECT_EQ(waterfallSizes(5), std::vector<int>{5});
    EXPECT_EQ(waterfallSizes(1), std::vector<int>{1});
    const std::vector<int> all = waterfallSizes(256);
    EXPECT_EQ(all.size(), 22u);
    EXPECT_EQ(all.back(), 256);
    // Going from 256 to 1000 adds just one entry to the list, and the size asked for is still the
    // last.
    EXPECT_EQ(waterfallSizes(1000).back(), 1000);
    EXPECT_EQ(waterfallSizes(1000).size(), 23u);
}

TEST(WaterfallLayout, LinesStandBelowEachOtherWithTheirTextsInOneColumn) {
    // Each line is its label's size, then its text's. The second label is the widest and the third
    // is taller than its text, so neither the first line nor the text alone can settle the layout.
    const std::vector<WaterfallLine> lines = {
        {{10, 9}, {100, 11}}, {{14, 9}, {150, 20}}, {{12, 30}, {90, 25}}};
    const WaterfallLayout l = layoutWaterfall({200, 15}, lines);
    EXPECT_EQ(l.caption.x, 4);
    EXPECT_EQ(l.caption.y, 4);
    ASSERT_EQ(l.texts.size(), 3u);
    ASSERT_EQ(l.labels.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.labels[i].x, 4);
        EXPECT_EQ(l.texts[i].x, 4 + 14 + 8);  // after the widest label
        EXPECT_EQ(l.labels[i].y, l.texts[i].y);
    }
    // The tops come to 23, 34 and 54: each line starts below the taller of the previous label and
    // text.
    EXPECT_EQ(l.texts[0].y, 4 + 15 + 4);  // below the caption
    EXPECT_EQ(l.texts[1].y, l.texts[0].y + 11);
    EXPECT_EQ(l.texts[2].y, l.texts[1].y + 20);
    // Small content keeps the preview's frame.
    EXPECT_EQ(l.width, 640);
    EXPECT_EQ(l.height, 480);
}

TEST(WaterfallLayout, FrameGrowsWithItsContentAndTooLargeIsSaid) {
    const WaterfallLayout wide =
        layoutWaterfall({10, 10}, {{{20, 10}, {3000, 400}}, {{20, 10}, {500, 300}}});
    EXPECT_EQ(wide.width, 4 + 20 + 8 + 3000 + 4);
    EXPECT_EQ(wide.height, 4 + 10 + 4 + 400 + 300 + 4);
    EXPECT_TRUE(frameFits(wide.width, wide.height));
    // Lines whose heights add up past what SDL addresses: not wrapped, refused.
    const std::vector<WaterfallLine> tall(3, {{20, 10}, {100, 20000}});
    const WaterfallLayout l = layoutWaterfall({10, 10}, tall);
    EXPECT_GT(l.height, kMaxFrameSide);
    EXPECT_FALSE(frameFits(l.width, l.height));
    const WaterfallLayout huge = layoutWaterfall({10, 10}, {{{20, 10}, {2147483000, 10}}});
    EXPECT_GT(huge.width, kMaxFrameSide);
    EXPECT_FALSE(frameFits(huge.width, huge.height));
    EXPECT_TRUE(frameFits(kMaxFrameWidth, kMaxFrameSide));
    EXPECT_FALSE(frameFits(kMaxFrameWidth + 1, 480));
    EXPECT_FALSE(frameFits(640, kMaxFrameSide + 1));
}

TEST(GridLayout, BlocksUnderTheirHeadingsAndLegendsWithCodesUnderTheCells) {
    GridBlock cyrillic;
    cyrillic.heading = {150, 12};
    cyrillic.legend = {{40, 12}, {60, 12}};
    cyrillic.codes = 256;
    cyrillic.rowHead = {20, 12};
    cyrillic.columnHead = {7, 12};
    cyrillic.glyph = {14, 22};
    cyrillic.code = {24, 10};  // wider than the glyphs: the code sets the step
    GridBlock latin = cyrillic;
    latin.codes = 128;
    latin.glyph = {5, 22};
    latin.code = {3, 10};  // both narrower than a column head: the head sets the step
    const GridLayout l = layoutGrid({300, 12}, {cyrillic, latin});
    ASSERT_EQ(l.blocks.size(), 2u);
    const GridBlockPlaces& c = l.blocks[0];
    EXPECT_EQ(c.heading.y, 4 + 12 + 4);
    // Each swatch a square of its words' height, its words beside it.
    ASSERT_EQ(c.swatches.size(), 2u);
    EXPECT_EQ(c.swatches[0].at.y, c.heading.y + 12 + 4);
    EXPECT_EQ(c.swatches[0].size.width, 12);
    EXPECT_EQ(c.legend[0].x, c.swatches[0].at.x + 12 + 4);
    EXPECT_GT(c.swatches[1].at.x, c.legend[0].x + 40);
    ASSERT_EQ(c.columnHeads.size(), 16u);
    EXPECT_EQ(c.columnHeads[0].y, c.swatches[0].at.y + 12 + 4);
    EXPECT_EQ(c.firstCell.x, 4 + 20 + 8);
    EXPECT_EQ(c.columnHeads[0].x, c.firstCell.x);
    EXPECT_EQ(c.cellWidth, 24);
    EXPECT_EQ(c.glyphHeight, 22);
    EXPECT_EQ(c.cellStepX, 25);
    EXPECT_EQ(c.cellStepY, 22 + 10 + 1);
    EXPECT_EQ(c.columnHeads[15].x, c.firstCell.x + 15 * 25);
    EXPECT_EQ(c.firstCell.y, c.columnHeads[0].y + 12 + 1);
    ASSERT_EQ(c.rowHeads.size(), 16u);
    EXPECT_EQ(c.rowHeads[3].y, c.firstCell.y + 3 * 33);
    // The next block below the last row of this one.
    EXPECT_EQ(l.blocks[1].heading.y, c.firstCell.y + 16 * 33 + 8);
    EXPECT_EQ(l.blocks[1].cellStepX, 8);
    EXPECT_EQ(l.blocks[1].rowHeads.size(), 8u);
    EXPECT_EQ(l.height, l.blocks[1].firstCell.y + 8 * 33 + 8);
    EXPECT_EQ(l.width, 640);  // 16 cells of 25 and the heads fit the preview's width
    // Many rows: as tall as they are, refused beyond what SDL addresses.
    GridBlock cjk = cyrillic;
    cjk.codes = 1500 * 16;
    const GridLayout tall = layoutGrid({300, 12}, {cjk});
    EXPECT_GT(tall.height, 1500 * 33);
    EXPECT_FALSE(frameFits(tall.width, tall.height));
}

TEST(GridLayout, LargeBlocksDoubleTheirColumnsUntilTheyFit) {
    struct Case {
        int codes, stepY, columns;
    };
    for (const Case& c : {Case{256, 30, 16},
                          // CJK Unified Ideographs at 24 pt: 1,312 rows of 16 are 47,000 px.
                          {20992, 36, 32},
                          {20992, 49, 32},
                          {20992, 50, 64},
                          {20992, 400, 256},
                          // Beyond 256 columns it stays there: the frame is refused.
                          {20992, 1000, 256}}) {
        SCOPED_TRACE(c.stepY);
        const int columns = chartColumns(c.codes, c.stepY, 80);
        EXPECT_EQ(columns, c.columns);
        GridBlock b;
        b.codes = c.codes;
        b.columns = columns;
        b.glyph = {30, c.stepY - 11};
        b.code = {28, 10};
        const GridLayout l = layoutGrid({300, 12}, {b});
        EXPECT_EQ(l.blocks[0].columnHeads.size(), static_cast<size_t>(columns));
        EXPECT_EQ(l.blocks[0].rowHeads.size(),
                  static_cast<size_t>((c.codes + columns - 1) / columns));
    }
}

// Blocks widened together with their heads counted: past 256 columns where
// the width allows, and back by sixteens where doubling overshoots it.
TEST(GridLayout, BlocksTogetherWidenWithTheirHeadsUntilTheFrameFits) {
    const auto block = [](int codes, int cellWidth) {
        GridBlock b;
        b.codes = codes;
        b.glyph = {cellWidth, 20};
        b.code = {cellWidth, 10};
        b.heading = {100, 10};
        return b;
    };
    struct Case {
        const char* what;
        int codes, cellWidth, headHeight, columns;
    } const cases[] = {
        // 1,040 rows of 31 px stand within SDL's bound; a head of 500 px takes it past.
        {"heads counted", 16 * 1040, 30, 500, 32},
        {"heads small", 16 * 1040, 30, 12, 16},
        // 300,000 codes need 384 columns of 41 px: 512 would be wider than a frame.
        {"past 256, back by sixteens", 300000, 40, 12, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GridBlock> blocks = {block(c.codes, c.cellWidth)};
        int measured = 0;
        fitGridColumns(blocks, 14, [&](std::vector<GridBlock>& all) {
            ++measured;
            for (GridBlock& b : all) {
                b.columnHead = {8, c.headHeight};
                b.rowHead = {40, 12};
            }
        });
        EXPECT_EQ(blocks[0].columns, c.columns);
        EXPECT_GT(measured, 0);
        const GridLayout l = layoutGrid({0, 14}, blocks);
        EXPECT_TRUE(frameFits(l.width, l.height)) << l.width << "x" << l.height;
    }
}

TEST(GridLayout, HeadsAndCodesAsUnicodesChartsPrintThem) {
    EXPECT_EQ(rowHeadText(0x0400, 16), "040");
    EXPECT_EQ(rowHeadText(0x0410, 16), "041");
    EXPECT_EQ(rowHeadText(0x4E00, 32), "4E00");
    EXPECT_EQ(rowHeadText(0x4E20, 32), "4E20");
    EXPECT_EQ(rowHeadText(0x0080, 64), "0080");
    EXPECT_EQ(columnHeadText(0), "0");
    EXPECT_EQ(columnHeadText(15), "F");
    EXPECT_EQ(columnHeadText(31), "1F");
    EXPECT_EQ(codeText(0x41), "0041");
    EXPECT_EQ(codeText(0x4E00), "4E00");
    EXPECT_EQ(codeText(0x1F600), "1F600");
}

}  // namespace

// A comparison's chart: 16 cells a row under the lines, no more rows than SDL
// addresses (the rest not shown).
TEST(PairChart, RowsOfCellsUpToWhatSdlAddresses) {
    const PairChart few = layoutPairChart(100, 40, {30, 20}, {28, 10}, 16);
    EXPECT_EQ(few.shown, 40u);
    EXPECT_EQ(few.cellWidth, 30 + 8);
    EXPECT_EQ(few.cellHeight, 20 + 10 + 4);
    EXPECT_EQ(few.top, 104);
    EXPECT_EQ(few.width, 8 + 16 * 38);
    EXPECT_EQ(few.height, 104 + 3 * 34 + 4);
    // More than 16 columns hold: as many as the width takes, 431 of 38 px.
    const PairChart many = layoutPairChart(100, 1000000, {30, 20}, {28, 10}, 16);
    EXPECT_LE(many.height, kMaxFrameSide);
    EXPECT_EQ(many.columns, (kMaxFrameWidth - 8) / 38);
    EXPECT_LE(many.width, kMaxFrameWidth);
    EXPECT_EQ(many.shown, static_cast<size_t>((kMaxFrameSide - 104 - 4) / 34) * many.columns);
    // Only as many more as the cells need: 20,000 in 960 rows take 21 columns.
    const PairChart some = layoutPairChart(100, 20000, {30, 20}, {28, 10}, 16);
    EXPECT_EQ(some.columns, 21);
    EXPECT_EQ(some.shown, 20000u);
    // Glyphs of 1,000 pt: as many columns as a frame is wide; a cell wider than that shows none.
    const PairChart wide = layoutPairChart(100, 100, {6000, 1200}, {28, 10}, 16);
    EXPECT_EQ(wide.columns, 2);
    EXPECT_LE(wide.width, kMaxFrameWidth);
    EXPECT_EQ(wide.shown, 2u * 26);
    const PairChart none = layoutPairChart(100, 40, {20000, 1200}, {28, 10}, 16);
    EXPECT_EQ(none.shown, 0u);
    EXPECT_EQ(none.width, 0);
}
