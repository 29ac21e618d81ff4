/*
 * Works out where everything in a frame goes, from measured sizes alone; nothing is drawn here.
 * The waterfall and the grid move right and down through their parts in long long and return the
 * places with the width and height they need. One too large for a frame keeps a size that says so,
 * which frameFits refuses, while layoutPairChart leaves out the cells that do not fit.
 * fitGridColumns lays the grid out again and again to choose its columns.
 */
#include "composition.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// A frame's side as large as it is, so that a refusal says its true size;
// past what an int holds, that.
int sideOf(long long v) { return static_cast<int>(std::min<long long>(v, INT_MAX)); }

constexpr int kLadder[] = {8,  9,  10, 11, 12, 14, 16, 18, 21,  24,  28,
                           32, 36, 42, 48, 56, 64, 72, 96, 128, 192, 256};

// The margin around the frame's content and between a label and its text.
constexpr int kMargin = 4;
constexpr int kLabelGap = 8;

}  // namespace

// Ends with pointSize itself; the strict test keeps it from appearing twice. 18 gives 8 to 16 and
// then 18; 6 gives 6 alone.
std::vector<int> waterfallSizes(int pointSize) {
    std::vector<int> sizes;
    for (const int size : kLadder)
        if (size < pointSize) sizes.push_back(size);
    sizes.push_back(pointSize);
    return sizes;
}

WaterfallLayout layoutWaterfall(ImageSize caption, const std::vector<WaterfallLine>& lines) {
    WaterfallLayout layout;
    layout.caption = {kMargin, kMargin};
    int labelWidth = 0;
    for (const WaterfallLine& line : lines) labelWidth = std::max(labelWidth, line.label.width);
    // All texts start at one column, past the widest label: labels 20 wide put it at 4 + 20 + 8 =
    // 32.
    const int textX = kMargin + labelWidth + kLabelGap;
    // Wide and tall lines are added as long values: a frame too large for
    // SDL is said to be, never wrapped into a small one.
    long long right = kMargin + static_cast<long long>(caption.width) + kMargin;
    long long y = kMargin + static_cast<long long>(caption.height) + kMargin;
    for (const WaterfallLine& line : lines) {
        // A place past the limit is held one pixel beyond it, which fits an int; y itself runs on,
        // so the height stays true.
        const int at = static_cast<int>(std::min<long long>(y, kMaxFrameSide + 1LL));
        layout.labels.push_back({kMargin, at});
        layout.texts.push_back({textX, at});
        right = std::max(right, textX + static_cast<long long>(line.text.width) + kMargin);
        y += std::max(line.label.height, line.text.height);
    }
    y += kMargin;
    layout.width = std::max(kPreviewWidth, sideOf(right));
    layout.height = std::max(kPreviewHeight, sideOf(y));
    return layout;
}

// Doubles the columns until the rows fit, and stops at 256 even if they do not. Rows round up: 200
// codes in 16 columns take (200 + 15) / 16 = 13.
int chartColumns(int codes, int cellStepY, int headHeight) {
    int columns = 16;
    const auto tall = [&](int c) {
        const long long rows = (codes + c - 1) / c;
        return headHeight + rows * cellStepY + 2LL * kMargin > kMaxFrameSide;
    };
    while (columns < 256 && tall(columns)) columns *= 2;
    return columns;
}

// A row of 16 starts at a multiple of 16, so its last digit says nothing and is dropped: 1F60
// becomes 1F6. Wider rows show the whole code, as their cells span more than that digit.
std::string rowHeadText(unsigned firstCode, int columns) {
    char words[16];
    if (columns == 16)
        std::snprintf(words, sizeof words, "%03X", firstCode >> 4);
    else
        std::snprintf(words, sizeof words, "%04X", firstCode);
    return words;
}

std::string columnHeadText(int column) {
    char words[16];
    std::snprintf(words, sizeof words, "%X", static_cast<unsigned>(column));
    return words;
}

std::string codeText(unsigned code) {
    char words[16];
    std::snprintf(words, sizeof words, "%04X", code);
    return words;
}

GridLayout layoutGrid(ImageSize caption, const std::vector<GridBlock>& blocks) {
    GridLayout layout;
    layout.caption = {kMargin, kMargin};
    long long right = kMargin + static_cast<long long>(caption.width) + kMargin;
    long long y = kMargin + static_cast<long long>(caption.height) + kMargin;
    const auto at = [](long long v) {
        return static_cast<int>(std::min<long long>(v, kMaxFrameSide + 1LL));
    };
    for (const GridBlock& b : blocks) {
        GridBlockPlaces places;
        places.heading = {kMargin, at(y)};
        right = std::max(right, kMargin + static_cast<long long>(b.heading.width) + kMargin);
        y += b.heading.height + kMargin;
        // The legend: a swatch as tall as its words, the words, a gap to the next.
        long long x = kMargin;
        int legendHeight = 0;
        for (const ImageSize& words : b.legend) {
            const int side = std::max(1, words.height);
            places.swatches.push_back({{at(x), at(y)}, {side, side}});
            places.legend.push_back({at(x + side + kMargin), at(y)});
            x += side + kMargin + words.width + 3 * kMargin;
            legendHeight = std::max(legendHeight, side);
        }
        right = std::max(right, x);
        if (legendHeight > 0) y += legendHeight + kMargin;
        // A cell and the gap of one pixel that parts it from the next.
        places.cellWidth = std::max({b.glyph.width, b.code.width, b.columnHead.width, 1});
        places.glyphHeight = std::max(1, b.glyph.height);
        const int stepX = places.cellWidth + 1;
        const int stepY = places.glyphHeight + b.code.height + 1;
        const long long cellsX = kMargin + static_cast<long long>(b.rowHead.width) + kLabelGap;
        for (int column = 0; column < b.columns; ++column)
            places.columnHeads.push_back(
                {at(cellsX + static_cast<long long>(column) * stepX), at(y)});
        y += b.columnHead.height + 1;
        places.firstCell = {at(cellsX), at(y)};
        places.cellStepX = stepX;
        places.cellStepY = stepY;
        // Rounds up, so a part-filled last row counts: 100 codes in 16 columns take 7. No columns
        // means no rows, not a division by zero.
        const int rows = b.columns > 0 ? (b.codes + b.columns - 1) / b.columns : 0;
        for (int row = 0; row < rows; ++row)
            places.rowHeads.push_back({kMargin, at(y + static_cast<long long>(row) * stepY)});
        y += static_cast<long long>(rows) * stepY + 2 * kMargin;
        right = std::max(right, cellsX + static_cast<long long>(b.columns) * stepX + kMargin);
        layout.blocks.push_back(places);
    }
    layout.width = std::max(kPreviewWidth, sideOf(right));
    layout.height = std::max(kPreviewHeight, sideOf(y));
    return layout;
}

// Doubles every block's columns while the grid is too tall, then takes 16 at a time from the
// widest block while it is too wide. Each trial calls headsOf first, as the heads can change with
// the columns, so those left in blocks match the final counts. The caption's width is given as 0
// and plays no part.
void fitGridColumns(std::vector<GridBlock>& blocks, int captionHeight,
                    const std::function<void(std::vector<GridBlock>&)>& headsOf) {
    const auto laidOut = [&] {
        headsOf(blocks);
        return layoutGrid({0, captionHeight}, blocks);
    };
    const auto widest = [&blocks] {
        return std::max_element(
            blocks.begin(), blocks.end(),
            [](const GridBlock& a, const GridBlock& b) { return a.columns < b.columns; });
    };
    // widest() would dereference the end of an empty list.
    if (blocks.empty()) return;
    for (GridLayout l = laidOut(); l.height > kMaxFrameSide && l.width <= kMaxFrameWidth &&
                                   widest()->columns < kMaxFrameWidth;
         l = laidOut())
        for (GridBlock& b : blocks) b.columns *= 2;
    while (laidOut().width > kMaxFrameWidth && widest()->columns > 16) widest()->columns -= 16;
}

bool frameFits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxFrameWidth && height <= kMaxFrameSide;
}

// For 100 cells at 16 columns with 4 rows fitting, 64 places are too few, so the columns become
// (100 + 3) / 4 = 25 where the width allows. If it allows only 20, then 4 rows of 20 show 80 and
// the rest are left out.
PairChart layoutPairChart(int top, size_t count, ImageSize pair, ImageSize code, int columns) {
    PairChart c;
    c.cellWidth = std::max(pair.width, code.width) + 2 * kMargin;
    // Glyphs at a large size take fewer columns; a cell wider than a frame
    // can be leaves none.
    const int across = (kMaxFrameWidth - 2 * kMargin) / std::max(1, c.cellWidth);
    // At least 1 even when no cell fits across, as c.columns divides below; rows then becomes 0
    // instead.
    c.columns = std::max(1, std::min(columns, across));
    c.cellHeight = std::max(1, pair.height + code.height + kMargin);
    c.left = kMargin;
    c.top = top + kMargin;
    // A chart starting past the height limit would make this negative, so it is held at 0.
    const long long fit =
        std::max(0LL, static_cast<long long>(kMaxFrameSide - c.top - kMargin) / c.cellHeight);
    // More cells than the rows hold: as many more columns as the width allows.
    if (fit > 0 && static_cast<long long>(count) > fit * c.columns)
        c.columns = static_cast<int>(std::min<long long>(
            std::max(across, 1), (static_cast<long long>(count) + fit - 1) / fit));
    const long long rows =
        across < 1
            ? 0
            : std::min<long long>(fit, (static_cast<long long>(count) + c.columns - 1) / c.columns);
    c.shown =
        static_cast<size_t>(std::min<long long>(static_cast<long long>(count), rows * c.columns));
    c.width = rows == 0 ? 0 : 2 * kMargin + c.columns * c.cellWidth;
    c.height = c.top + static_cast<int>(rows) * c.cellHeight + kMargin;
    return c;
}
