#include "composition.h"

#include <algorithm>

namespace {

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
    const auto clamp = [](long long v) {
        return static_cast<int>(std::min<long long>(v, 2LL * kMaxFrameSide + 2));
    };
    layout.width = std::max(kMinFrameWidth, clamp(right));
    layout.height = std::max(kMinFrameHeight, clamp(y));
    return layout;
}

bool frameFits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}
