#include "composition.h"

#include <algorithm>
#include <climits>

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
    const int textX = kMargin + labelWidth + kLabelGap;
    // Wide and tall lines are added as long values: a frame too large for
    // SDL is said to be, never wrapped into a small one.
    long long right = kMargin + static_cast<long long>(caption.width) + kMargin;
    long long y = kMargin + static_cast<long long>(caption.height) + kMargin;
    for (const WaterfallLine& line : lines) {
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
        // A cell and the gap of one pixel that parts it from the next.
        const int stepX = std::max(b.cell.width, b.columnHead.width) + 1;
        const int stepY = b.cell.height + 1;
        const long long cellsX = kMargin + static_cast<long long>(b.rowHead.width) + kLabelGap;
        for (int column = 0; column < 16; ++column)
            places.columnHeads.push_back(
                {at(cellsX + static_cast<long long>(column) * stepX), at(y)});
        y += b.columnHead.height + 1;
        places.firstCell = {at(cellsX), at(y)};
        places.cellStepX = stepX;
        places.cellStepY = stepY;
        for (int row = 0; row < b.rows; ++row)
            places.rowHeads.push_back({kMargin, at(y + static_cast<long long>(row) * stepY)});
        y += static_cast<long long>(b.rows) * stepY + 2 * kMargin;
        right = std::max(right, cellsX + 16LL * stepX + kMargin);
        layout.blocks.push_back(places);
    }
    layout.width = std::max(kPreviewWidth, sideOf(right));
    layout.height = std::max(kPreviewHeight, sideOf(y));
    return layout;
}

bool frameFits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}
