#include "grid.h"

#include "composition.h"
#include "font.h"
#include "font_facts.h"
#include "sample_text.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_layout.h"
#include "unicode_coverage.h"
#include "view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One block of the chart: its codes' states, measured; the images rendered
// only as the frame is drawn.
struct ChartBlock {
    const UnicodeBlock* block;
    int provided = 0;
    std::vector<Uint8> shades;  // one a code, from the block's first; 0 where it is drawn
    ImageSize cell;
};

// Whether the character alone can be drawn by the 16-bit renderer, and its
// image's size then: not where it has zero width, or the drawing guard or the
// stroke check refuses it.
bool measureAlone(TTF_Font* font, const PreviewOptions& options, char32_t code, ImageSize& size) {
    const Uint16 units[] = {static_cast<Uint16>(code), 0};
    if (!unitsStayInImage(font, units) || !outlinedTextDraws(units, options)) return false;
    return TTF_SizeUNICODE(font, units, &size.width, &size.height) == 0 && size.width > 0 &&
           size.height > 0;
}

// The character alone, as measureAlone judged it drawable; null where the
// library still fails or gives an empty image.
SDL_Surface* renderAlone(TTF_Font* font, const PreviewOptions& options, char32_t code) {
    const Uint16 units[] = {static_cast<Uint16>(code), 0};
    SDL_Surface* image = renderLine(font, options, TextEncoding::Unicode, nullptr, units);
    if (image != nullptr && (image->w == 0 || image->h == 0)) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    return image;
}

ChartBlock chartOf(const UnicodeBlock* block, TTF_Font* font, const PreviewOptions& options,
                   const std::vector<char32_t>& provided) {
    ChartBlock chart;
    chart.block = block;
    // Damaged metrics can make the font's height negative: a cell keeps a pixel.
    const int height = std::max(1, TTF_FontHeight(font));
    chart.cell = {std::max(1, height / 2), height};
    for (char32_t code = block->first; code <= block->last; ++code) {
        const bool assigned = isAssigned(code);
        const bool has = std::binary_search(provided.begin(), provided.end(), code);
        chart.provided += assigned && has;
        ImageSize size;
        const bool drawn = assigned && has && measureAlone(font, options, code, size);
        chart.shades.push_back(drawn       ? 0
                               : !assigned ? kUnassignedShade
                               : !has      ? kMissingShade
                                           : kUndrawableShade);
        if (drawn)
            chart.cell = {std::max(chart.cell.width, size.width),
                          std::max(chart.cell.height, size.height)};
    }
    return chart;
}

std::string headingOf(const ChartBlock& c) {
    return std::string(c.block->name) + ": " + std::to_string(c.provided) + " of " +
           std::to_string(c.block->assigned);
}

}  // namespace

int runGrid(const PreviewOptions& options) {
    readFontFile(options.fontPath);
    TTF_Font* font = openConfiguredFont(options);  // fails as a preview's font does
    const std::vector<char32_t> provided = libraryCharacters(requireFreeTypeFace(options));
    std::vector<const UnicodeBlock*> blocks;
    if (std::strcmp(options.gridBlock, "all") == 0) {
        for (const BlockCoverage& c : blockCoverage(provided))
            if (c.block->last <= 0xFFFF) blocks.push_back(c.block);
    } else {
        blocks.push_back(blockNamed(options.gridBlock));  // the parser took only those it names
    }
    const std::string names = faceName(font);
    std::vector<ChartBlock> charts;
    for (const UnicodeBlock* block : blocks) {
        charts.push_back(chartOf(block, font, options, provided));
        printReportText(headingOf(charts.back()) + "\n");
    }

    // The heads and the caption in the labels' font, open beside the run's,
    // which renders the cells as the frame is drawn.
    openLettering(options);
    std::vector<SDL_Surface*> columnHeads(16, nullptr);
    std::vector<SDL_Surface*> headings;
    std::vector<std::vector<SDL_Surface*>> rowHeads;
    std::vector<GridBlock> sizes;
    ImageSize widestColumnHead;
    for (int column = 0; column < 16; ++column) {
        char digit[2] = {"0123456789ABCDEF"[column], 0};
        columnHeads[column] = heldImage(renderLabel(options, digit));
        const ImageSize s = sizeOf(columnHeads[column]);
        widestColumnHead = {std::max(widestColumnHead.width, s.width),
                            std::max(widestColumnHead.height, s.height)};
    }
    for (const ChartBlock& c : charts) {
        GridBlock size;
        size.rows = static_cast<int>((c.block->last - c.block->first + 16) / 16);
        size.cell = c.cell;
        size.columnHead = widestColumnHead;
        SDL_Surface* heading = heldImage(renderLabel(options, headingOf(c)));
        headings.push_back(heading);
        size.heading = sizeOf(heading);
        std::vector<SDL_Surface*> heads;
        for (int row = 0; row < size.rows; ++row) {
            char head[16];
            std::snprintf(
                head, sizeof head, "%03X",
                static_cast<unsigned>((c.block->first >> 4) + static_cast<unsigned>(row)));
            SDL_Surface* image = heldImage(renderLabel(options, head));
            heads.push_back(image);
            size.rowHead = {std::max(size.rowHead.width, sizeOf(image).width),
                            std::max(size.rowHead.height, sizeOf(image).height)};
        }
        rowHeads.push_back(heads);
        sizes.push_back(size);
    }
    // Room for the caption's line even where it could not be drawn.
    SDL_Surface* caption = renderViewCaption(options, names, layoutGrid({}, sizes).width);
    const ImageSize captionSize =
        caption != nullptr ? sizeOf(caption) : ImageSize{0, captionLineHeight()};
    closeLettering();
    const GridLayout layout = layoutGrid(captionSize, sizes);

    Frame frame = viewFrame("grid", layout.width, layout.height);
    std::vector<DrawStep> cells;
    frame.steps.push_back(heldImageStep(caption, layout.caption));
    for (size_t b = 0; b < charts.size(); ++b) {
        const ChartBlock& c = charts[b];
        const GridBlockPlaces& at = layout.blocks[b];
        frame.steps.push_back(heldImageStep(headings[b], at.heading));
        for (int column = 0; column < 16; ++column) {
            SDL_Surface* head = columnHeads[column];
            if (head == nullptr) continue;
            const Place over = at.columnHeads[column];
            frame.steps.push_back(
                heldImageStep(head, {over.x + (at.cellStepX - 1 - head->w) / 2, over.y}));
        }
        for (size_t row = 0; row < rowHeads[b].size(); ++row)
            frame.steps.push_back(heldImageStep(rowHeads[b][row], at.rowHeads[row]));
        for (size_t i = 0; i < c.shades.size(); ++i) {
            const int x = at.firstCell.x + static_cast<int>(i % 16) * at.cellStepX;
            const int y = at.firstCell.y + static_cast<int>(i / 16) * at.cellStepY;
            const PlacedFill cellFill = {
                {static_cast<Sint16>(x), static_cast<Sint16>(y),
                 static_cast<Uint16>(at.cellStepX - 1), static_cast<Uint16>(c.cell.height)},
                c.shades[i]};
            if (c.shades[i] != 0) {
                frame.steps.push_back(fillStep(cellFill));
                continue;
            }
            // Centred in its cell, as the charts draw their glyphs; shaded as
            // undrawable where the library fails after all.
            const char32_t code = c.block->first + static_cast<char32_t>(i);
            DrawStep cell = renderedImageStep(
                [font, &options, code] {
                    return Rendered{renderAlone(font, options, code), ""};
                },
                {x, y}, {cellFill.area, kUndrawableShade});
            cell.placing = Placing::CentredInCell;
            cell.cellWidth = at.cellStepX - 1;
            cells.push_back(std::move(cell));
        }
    }
    // The fills and heads first, then the cells as they are rendered.
    for (DrawStep& cell : cells) frame.steps.push_back(std::move(cell));
    return showView(std::move(frame), options);
}
