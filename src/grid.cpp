#include "grid.h"

#include "composition.h"
#include "font.h"
#include "font_facts.h"
#include "interface_font.h"
#include "sample_text.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_layout.h"
#include "unicode_coverage.h"
#include "view.h"
#include "view_text.h"
#include "workers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One block of the chart: its codes' states, measured; the images rendered
// only as the frame is drawn.
struct ChartBlock {
    std::string name;
    char32_t first = 0;  // the first code, or glyph index
    size_t count = 0;
    int assigned = 0;       // the codes Unicode assigns there; every glyph by index
    bool byIndex = false;   // glyphs by index, not characters
    bool rendered = false;  // drawn by the renderer: beyond the library's reach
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
    if (TTF_SizeUNICODE(font, units, &size.width, &size.height) != 0) return false;
    return size.width > 0 && size.height > 0;
}

// The font library keeps its glyphs above U+00FF one at a time, and renders a
// text by measuring it first: the measure loads the glyph's outline, the
// render loads it again for its pixels. Rendered as a glyph first, it is kept
// with its pixels, and the text's measure and render both find it so: one
// load of the outline instead of two (0.58 s to 0.49 for the CJK block).
void primeGlyph(TTF_Font* font, const PreviewOptions& options, char32_t code) {
    if (code <= 0xFF) return;  // kept for good anyway
    const Uint16 ch = static_cast<Uint16>(code);
    SDL_Surface* glyph =
        options.solid ? TTF_RenderGlyph_Solid(font, ch, options.foreground)
                      : TTF_RenderGlyph_Shaded(font, ch, options.foreground, options.background);
    SDL_FreeSurface(glyph);
}

// The character alone, as measureAlone judged it drawable; null where the
// library still fails or gives an empty image, or a blank one of a glyph that
// holds ink (a colour bitmap font, which the library cannot draw).
SDL_Surface* renderAlone(TTF_Font* font, FT_Face face, const PreviewOptions& options,
                         char32_t code) {
    const Uint16 units[] = {static_cast<Uint16>(code), 0};
    primeGlyph(font, options, code);
    SDL_Surface* image = renderLine(font, options, TextEncoding::Unicode, nullptr, units);
    // FreeType's face of the run is one, and the workers share it: one at a time.
    static std::mutex faceInUse;
    const auto holdsInk = [face, code] {
        std::lock_guard<std::mutex> lock(faceInUse);
        return glyphHoldsInk(face, code);
    };
    if (image != nullptr &&
        (image->w == 0 || image->h == 0 || (imageIsBlank(image) && holdsInk()))) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    return image;
}

// The renderer's glyph of a cell: a glyph by index, or a character's.
FT_UInt cellGlyph(FaceRenderer& r, const ChartBlock& chart, char32_t item) {
    return chart.byIndex ? item : glyphIndexOf(r, item);
}

// A cell beyond the library's reach, alone, as the renderer measures it.
bool measureRendered(FaceRenderer& r, FT_UInt glyph, ImageSize& size) {
    return measureRun(r, {RunGlyph{glyph, 0, 0}}, false, size.width, size.height) &&
           size.width > 0 && size.height > 0;
}

// The block's codes measured on the workers, each a share of them with its
// own font (or on this thread with the run's), then gathered in code order;
// a block beyond the library's reach measured by the renderer, here.
ChartBlock chartOf(ChartBlock chart, TTF_Font* font, const std::vector<TTF_Font*>& fonts,
                   const PreviewOptions& options, const std::vector<char32_t>& provided) {
    const size_t codes = chart.count;
    chart.shades.assign(codes, 0);
    std::vector<ImageSize> sizes(codes);
    std::string why;
    FaceRenderer* renderer = chart.rendered ? viewRenderer(options, why) : nullptr;
    const std::vector<TTF_Font*> none;
    const std::vector<TTF_Font*>& measurers = chart.rendered ? none : fonts;
    const size_t share = std::max<size_t>(1, measurers.size());
    runOnWorkers(measurers, font, [&](int worker, TTF_Font* own) {
        for (size_t i = static_cast<size_t>(worker); i < codes; i += share) {
            const char32_t code = chart.first + static_cast<char32_t>(i);
            const bool assigned = chart.byIndex || isAssigned(code);
            const bool has =
                chart.byIndex || std::binary_search(provided.begin(), provided.end(), code);
            const bool drawn =
                assigned && has &&
                (chart.rendered
                     ? renderer != nullptr &&
                           measureRendered(*renderer, cellGlyph(*renderer, chart, code), sizes[i])
                     : measureAlone(own, options, code, sizes[i]));
            chart.shades[i] = drawn       ? 0
                              : !assigned ? kUnassignedShade
                              : !has      ? kMissingShade
                                          : kUndrawableShade;
        }
    });
    // Damaged metrics can make the font's height negative: a cell keeps a pixel.
    const int height = std::max(1, TTF_FontHeight(font));
    chart.cell = {std::max(1, height / 2), height};
    for (size_t i = 0; i < codes; ++i) {
        const char32_t code = chart.first + static_cast<char32_t>(i);
        chart.provided += chart.byIndex ? chart.shades[i] == 0
                                        : isAssigned(code) && chart.shades[i] != kMissingShade;
        if (chart.shades[i] == 0)
            chart.cell = {std::max(chart.cell.width, sizes[i].width),
                          std::max(chart.cell.height, sizes[i].height)};
    }
    return chart;
}

std::string headingOf(const ChartBlock& c) {
    return c.name + ": " + std::to_string(c.provided) + " of " + std::to_string(c.assigned);
}

// A chart of a block's characters; the renderer's where the library cannot
// draw them (above U+FFFF, or at an instance).
ChartBlock blockChart(const UnicodeBlock* block, const PreviewOptions& options) {
    ChartBlock c;
    c.name = block->name;
    c.first = block->first;
    c.count = block->last - block->first + 1;
    c.assigned = block->assigned;
    c.rendered = block->last > 0xFFFF || !options.axes.empty();
    return c;
}

// What labels a chart's cells, rows and columns: codes in hexadecimal,
// glyph indexes in decimal.
std::string itemText(const ChartBlock& c, unsigned item) {
    return c.byIndex ? std::to_string(item) : codeText(item);
}
std::string rowText(const ChartBlock& c, unsigned first, int columns) {
    return c.byIndex ? std::to_string(first) : rowHeadText(first, columns);
}
std::string columnText(const ChartBlock& c, int column) {
    return c.byIndex ? std::to_string(column) : columnHeadText(column);
}

// The glyph's name, where the face has names; "" otherwise.
std::string glyphName(FT_Face face, FT_UInt glyph) {
    if (!FT_HAS_GLYPH_NAMES(face)) return "";
    char name[128] = "";
    if (FT_Get_Glyph_Name(face, glyph, name, sizeof name) != 0) return "";
    return oneLine(name);
}

// The name under a cell with -names: its glyph's, by the library's map for a
// character up to U+FFFF and the full map above.
std::string cellName(FT_Face face, const ChartBlock& c, char32_t item) {
    if (c.byIndex) return glyphName(face, item);
    if (item > 0xFFFF) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const FT_UInt glyph = FT_Get_Char_Index(face, item);
    if (item > 0xFFFF) selectLibraryMap(face);
    return glyph != 0 ? glyphName(face, glyph) : "";
}

ImageSize larger(ImageSize a, ImageSize b) {
    return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

}  // namespace

int runGrid(const PreviewOptions& options) {
    readFontFile(options.fontPath);
    lookUpInterfaceFontAhead();
    TTF_Font* font = openConfiguredFont(options);  // fails as a preview's font does
    FT_Face face = requireFreeTypeFace(options);
    requireInstance(options);
    const std::vector<char32_t> provided = everyCharacter(face);
    std::vector<ChartBlock> wanted;
    if (std::strcmp(options.gridBlock, kEveryBlock) == 0) {
        for (const BlockCoverage& c : blockCoverage(provided))
            wanted.push_back(blockChart(c.block, options));
    } else if (std::strcmp(options.gridBlock, kEveryGlyph) == 0) {
        ChartBlock glyphs;
        glyphs.name = "Glyphs";
        glyphs.count = static_cast<size_t>(std::max<FT_Long>(0, face->num_glyphs));
        glyphs.assigned = static_cast<int>(glyphs.count);
        glyphs.byIndex = glyphs.rendered = true;
        wanted.push_back(glyphs);
    } else {
        // The parser took only those it names.
        wanted.push_back(blockChart(blockNamed(options.gridBlock), options));
    }
    const std::string names = faceName(font);
    // The library's cells measured and rendered on the workers, each with a font of its own.
    long codes = 0;
    for (const ChartBlock& c : wanted)
        if (!c.rendered) codes += static_cast<long>(c.count);
    const std::vector<TTF_Font*> fonts =
        openWorkerFonts(options, options.pointSize, workerCount(options, codes));
    std::vector<ChartBlock> charts;
    for (const ChartBlock& c : wanted) {
        charts.push_back(chartOf(c, font, fonts, options, provided));
        printReportText(headingOf(charts.back()) + "\n");
    }

    // The lettering beside the run's font, which renders the cells as the
    // frame is drawn: each label measured now, rendered as its step comes.
    openLettering(options);
    std::vector<ImageSize> legend;
    for (const ShadeLegend& entry : kShadeLegend) legend.push_back(measureLabel(entry.words));
    std::vector<ImageSize> columnHeads;
    std::vector<GridBlock> sizes;
    const int captionHeight = captionLineHeight();
    const int codeHeight = measureLabel("0").height;  // a name's line under it
    for (const ChartBlock& c : charts) {
        GridBlock size;
        size.codes = static_cast<int>(c.count);
        size.glyph = c.cell;
        size.legend = legend;
        for (size_t i = 0; i < c.count; ++i) {
            const char32_t code = c.first + static_cast<char32_t>(i);
            ImageSize under = measureLabel(itemText(c, code));
            if (options.names) {
                // The name on a line of its own under the code.
                const ImageSize name = measureLabel(cellName(face, c, code));
                under = {std::max(under.width, name.width), under.height + name.height};
            }
            size.code = larger(size.code, under);
        }
        size.heading = measureLabel(headingOf(c));
        size.columns = chartColumns(size.codes, c.cell.height + size.code.height + 1,
                                    captionHeight + size.heading.height + 3 * captionHeight);
        sizes.push_back(size);
    }
    fitGridColumns(sizes, captionHeight, [&charts](std::vector<GridBlock>& blocks) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            GridBlock& size = blocks[b];
            const ChartBlock& c = charts[b];
            size.columnHead = size.rowHead = {};
            for (int column = 0; column < size.columns; ++column)
                size.columnHead = larger(size.columnHead, measureLabel(columnText(c, column)));
            for (int row = 0; row * size.columns < size.codes; ++row) {
                const unsigned first = c.first + static_cast<unsigned>(row * size.columns);
                size.rowHead = larger(size.rowHead, measureLabel(rowText(c, first, size.columns)));
            }
        }
    });
    // Room for the caption's line even where it could not be drawn.
    const std::string caption = viewCaption(options, names, layoutGrid({}, sizes).width);
    const GridLayout layout = layoutGrid(captionSize(caption), sizes);

    Frame frame = viewFrame("grid", layout.width, layout.height);
    frame.workerFonts = fonts;
    frame.ownFont = font;
    std::vector<DrawStep> cells;
    frame.steps.push_back(labelStep(options, caption, layout.caption));
    for (size_t b = 0; b < charts.size(); ++b) {
        const ChartBlock& c = charts[b];
        const GridBlockPlaces& at = layout.blocks[b];
        frame.steps.push_back(labelStep(options, headingOf(c), at.heading));
        for (size_t i = 0; i < at.swatches.size(); ++i) {
            const Box& swatch = at.swatches[i];
            frame.steps.push_back(fillStep(
                {{static_cast<Sint16>(swatch.at.x), static_cast<Sint16>(swatch.at.y),
                  static_cast<Uint16>(swatch.size.width), static_cast<Uint16>(swatch.size.height)},
                 kShadeLegend[i].shade}));
            frame.steps.push_back(labelStep(options, kShadeLegend[i].words, at.legend[i]));
        }
        for (size_t column = 0; column < at.columnHeads.size(); ++column)
            frame.steps.push_back(labelStep(options, columnText(c, static_cast<int>(column)),
                                            at.columnHeads[column], at.cellWidth));
        const int columns = static_cast<int>(at.columnHeads.size());
        for (size_t row = 0; row < at.rowHeads.size(); ++row) {
            const unsigned first = c.first + static_cast<unsigned>(row) * columns;
            frame.steps.push_back(labelStep(options, rowText(c, first, columns), at.rowHeads[row]));
        }
        for (size_t i = 0; i < c.shades.size(); ++i) {
            const int x = at.firstCell.x + static_cast<int>(i) % columns * at.cellStepX;
            const int y = at.firstCell.y + static_cast<int>(i) / columns * at.cellStepY;
            const char32_t code = c.first + static_cast<char32_t>(i);
            const PlacedFill glyphArea = {
                {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(at.cellWidth),
                 static_cast<Uint16>(at.glyphHeight)},
                c.shades[i]};
            // The code under every cell, its character drawn or not.
            cells.push_back(
                labelStep(options, itemText(c, code), {x, y + at.glyphHeight}, at.cellWidth));
            if (options.names)
                cells.push_back(labelStep(options, cellName(face, c, code),
                                          {x, y + at.glyphHeight + codeHeight}, at.cellWidth));
            if (c.shades[i] != 0) {
                frame.steps.push_back(fillStep(glyphArea));
                continue;
            }
            // Centred in its cell, as the charts draw their glyphs; shaded as
            // undrawable where the library fails or draws nothing after all.
            DrawStep cell = renderedImageStep({}, {x, y}, {glyphArea.area, kUndrawableShade});
            if (c.rendered) {
                const bool byIndex = c.byIndex;
                cell.render = [&options, code, byIndex] {
                    Rendered r;
                    FaceRenderer* renderer = viewRenderer(options, r.why);
                    if (renderer == nullptr) return r;
                    const FT_UInt glyph = byIndex ? code : glyphIndexOf(*renderer, code);
                    r.image = renderRun(*renderer, {RunGlyph{glyph, 0, 0}}, false, r.why);
                    return r;
                };
            } else {
                cell.renderWith = [face, &options, code](TTF_Font* own) {
                    return Rendered{renderAlone(own, face, options, code), ""};
                };
            }
            cell.placing = Placing::CentredInCell;
            cell.cellWidth = at.cellWidth;
            cells.push_back(std::move(cell));
        }
    }
    // The fills and heads first, then the cells as they are rendered.
    for (DrawStep& cell : cells) frame.steps.push_back(std::move(cell));
    return showView(std::move(frame), options);
}
