#pragma once

// Frames as placed images: where each of a view's images (the caption, each
// line's label and text) goes, and how large the frame that holds them is.
// Pure arithmetic: sizes in, places out; the drawing is the caller's.
#include <functional>
#include <string>
#include <vector>

// SDL 1.2's rectangles address 16-bit coordinates: no frame side beyond this.
constexpr int kMaxFrameSide = 32767;
// And it makes no surface 16384 or more pixels wide (on sdl12-compat too).
constexpr int kMaxFrameWidth = 16383;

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
// heading, under it a legend of the shades, then the column heads above the
// columns of cells and a head at the left of each row; each cell a glyph and
// its code under it, every cell of a block of one size. The caption at (4, 4)
// above. A block has 16 columns (a code's last hex digit) unless those would
// make it taller than SDL addresses: then 32, 64, 128 or 256.
struct GridBlock {
    ImageSize heading;
    std::vector<ImageSize> legend;  // each shade's words, beside its swatch
    int codes = 0;                  // from the block's first code on
    int columns = 16;
    ImageSize rowHead;     // the widest of the block's row heads
    ImageSize columnHead;  // the widest of its column heads
    ImageSize glyph;       // the glyphs' cell: the widest and tallest image
    ImageSize code;        // the widest code under a cell
};

// A rectangle of the frame.
struct Box {
    Place at;
    ImageSize size;
};

struct GridBlockPlaces {
    Place heading;
    std::vector<Box> swatches;       // one a legend entry, a square of its words' height
    std::vector<Place> legend;       // the words beside each
    std::vector<Place> columnHeads;  // one a column; a head is centred over its cell
    std::vector<Place> rowHeads;     // one a row
    Place firstCell;                 // the cell of row 0, column 0
    int cellWidth = 0;               // each cell: its glyph's area, the code under it
    int glyphHeight = 0;
    int cellStepX = 0;  // from one cell to the next
    int cellStepY = 0;
};

struct GridLayout {
    int width = kPreviewWidth;
    int height = kPreviewHeight;
    Place caption;
    std::vector<GridBlockPlaces> blocks;
};

// The columns of a block of codes whose cells (glyph, code and the gap below)
// are cellStepY tall under a head of headHeight: 16, doubled up to 256 while
// the block would be taller than SDL addresses.
int chartColumns(int codes, int cellStepY, int headHeight);

// The head of a block's rows: with 16 columns the code of the row without its
// last hex digit ("040"), else the full code of its first cell ("4E00"); the
// head of a column: its offset in hex ("0" to "F", "0" to "1F", ...); the code
// under a cell as Unicode's charts print it ("0410", "1F600").
std::string rowHeadText(unsigned firstCode, int columns);
std::string columnHeadText(int column);
std::string codeText(unsigned code);

GridLayout layoutGrid(ImageSize caption, const std::vector<GridBlock>& blocks);

// Many blocks together (every plane's) may stand taller than SDL addresses
// where each alone does not: all are widened alike, doubled, until they fit;
// then, where that overshoots the width a frame can have, the widest block
// gives back sixteen columns at a time. headsOf sets each block's row and
// column heads for its columns; the frame is measured with them and a
// caption's line of captionHeight. A frame still too large is the caller's
// to refuse.
void fitGridColumns(std::vector<GridBlock>& blocks, int captionHeight,
                    const std::function<void(std::vector<GridBlock>&)>& headsOf);

// True when SDL's rectangles can address every pixel of a frame of that size.
bool frameFits(int width, int height);

// A comparison's chart under its lines, from row top: a cell for each
// differing glyph (a's beside b's, of pair's size, the code under them, of
// code's), columns across (fewer where they would be wider than a frame can
// be, more where the rows SDL addresses would not hold them all); only as
// many rows as SDL addresses (shown).
struct PairChart {
    int columns = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;  // the frame's width and height the chart needs
    int height = 0;
    size_t shown = 0;
};
PairChart layoutPairChart(int top, size_t count, ImageSize pair, ImageSize code, int columns);
