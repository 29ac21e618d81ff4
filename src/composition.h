#pragma once

// Frames as placed images: where each of a view's images (the caption, each
// line's label and text) goes, and how large the frame that holds them is.
// Pure arithmetic: sizes in, places out; the drawing is the caller's.
#include <vector>

// SDL 1.2's rectangles address 16-bit coordinates: no frame side beyond this.
constexpr int kMaxFrameSide = 32767;

// The preview's frame, its window's and -o's alike; no view is smaller.
constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;

// The sizes of a waterfall, smallest first: the ladder's sizes up to the point
// size, which ends it when it is not on the ladder; a point size below the
// ladder's first is a ladder of that size alone.
std::vector<int> waterfallSizes(int pointSize);

struct ImageSize {
    int width = 0;
    int height = 0;
};

struct Place {
    int x = 0;
    int y = 0;
};

// A waterfall's lines: each a label at the left and the text after it, every
// text starting at one column; the caption at (4, 4) above them, as in a
// preview. Each line stands below the one before by the taller of its two
// images, so never by less than its text's height.
struct WaterfallLine {
    ImageSize label;
    ImageSize text;
};

struct WaterfallLayout {
    int width = kPreviewWidth;  // as large as the content, at least the preview's
    int height = kPreviewHeight;
    Place caption;
    std::vector<Place> labels;
    std::vector<Place> texts;
};

WaterfallLayout layoutWaterfall(ImageSize caption, const std::vector<WaterfallLine>& lines);

// A chart of blocks as Unicode's code charts lay them out: per block a
// heading, the column heads 0 to F above 16 columns of cells (a code's last
// hex digit), and a row per 16 codes headed by the code without its last
// digit; every cell of a block of one size. The caption at (4, 4) above.
struct GridBlock {
    ImageSize heading;
    int rows = 0;
    ImageSize rowHead;     // the widest of the block's row heads
    ImageSize columnHead;  // the widest of "0" to "F"
    ImageSize cell;
};

struct GridBlockPlaces {
    Place heading;
    std::vector<Place> columnHeads;  // 16
    std::vector<Place> rowHeads;     // one a row
    Place firstCell;                 // the cell of row 0, column 0
    int cellStepX = 0;               // from one cell to the next
    int cellStepY = 0;
};

struct GridLayout {
    int width = kPreviewWidth;
    int height = kPreviewHeight;
    Place caption;
    std::vector<GridBlockPlaces> blocks;
};

GridLayout layoutGrid(ImageSize caption, const std::vector<GridBlock>& blocks);

// True when SDL's rectangles can address every pixel of a frame of that size.
bool frameFits(int width, int height);
