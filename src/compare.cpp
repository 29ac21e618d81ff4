/*
 * Compares two fonts and prints what differs, then shows the text in each font, the pixels where
 * the two part, and a chart of the differing glyphs. Each side has two handles: a TTF_Font for the
 * text and a FaceRenderer in the run's resources for single glyphs. Pixel tests go through
 * canvasOf, which puts two images on a common baseline, and pixelAt, which reads background
 * outside them. The report is printed before the frame is laid out. The frame's steps keep
 * pointers to both fonts and renderers, which must last until showView returns.
 */
#include "compare.h"

#include "composition.h"
#include "font.h"
#include "font_facts.h"
#include "frame.h"
#include "glyph_renderer.h"
#include "interface_font.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"
#include "view.h"
#include "view_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The inset of a's glyph in its chart cell. layoutPairChart widens a cell by twice its own margin,
// also 4, so changing one alone would unbalance the cell or push b's glyph into the next.
constexpr int kMargin = 4;
constexpr int kPairGap = 2;  // between a's glyph and b's in a cell

// Anything outside the image, or a null image, reads as 0, the background, so callers need no
// bounds checks. One byte a pixel is assumed; pitch steps the rows, as SDL may pad them.
Uint8 pixelAt(SDL_Surface* image, int x, int y) {
    if (image == nullptr || x < 0 || y < 0 || x >= image->w || y >= image->h) return 0;
    return static_cast<Uint8*>(image->pixels)[y * image->pitch + x];
}

// The canvas of two images laid at their baselines: its size, and each
// image's place on it.
struct Canvas {
    int width = 0, height = 0;
    int ax = 0, ay = 0, bx = 0, by = 0;
};

// A null image adds nothing to the size. Example: a 10 wide, 15 tall, ascent 12; b 8 wide, 16
// tall, ascent 10; shift -3. The height is 12 + max(3, 6) = 18. a lands at column 3, row 0, b at
// column 0, row 2, and the width is max(13, 8) = 13.
Canvas canvasOf(SDL_Surface* a, int ascentA, SDL_Surface* b, int ascentB, int shift) {
    Canvas c;
    const int ascent = std::max(a ? ascentA : 0, b ? ascentB : 0);
    const int descent = std::max(a ? a->h - ascentA : 0, b ? b->h - ascentB : 0);
    const int left = std::min(0, shift);
    c.ax = -left;
    c.bx = shift - left;
    c.ay = ascent - ascentA;
    c.by = ascent - ascentB;
    c.width = std::max(a ? c.ax + a->w : 0, b ? c.bx + b->w : 0);
    c.height = ascent + descent;
    return c;
}

}  // namespace

// Compares palette entries, not colours, so both images must use the entries alike. Where one
// image alone reaches, its nonzero pixels count as differing.
long differingPixels(SDL_Surface* a, int ascentA, SDL_Surface* b, int ascentB, int shift) {
    const Canvas c = canvasOf(a, ascentA, b, ascentB, shift);
    long differ = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            differ += pixelAt(a, x - c.ax, y - c.ay) != pixelAt(b, x - c.bx, y - c.by);
    return differ;
}

namespace {

// The image of where a and b differ, on their canvas: background, and the
// difference's own colour; null with why.
Rendered differenceImage(SDL_Surface* a, int ascentA, SDL_Surface* b, int ascentB,
                         const PreviewOptions& options) {
    Rendered r;
    const Canvas c = canvasOf(a, ascentA, b, ascentB, 0);
    if (c.width <= 0 || c.height <= 0) {
        r.why = "Text has zero width";
        return r;
    }
    r.image = SDL_CreateRGBSurface(SDL_SWSURFACE, c.width, c.height, 8, 0, 0, 0, 0);
    if (r.image == nullptr) {
        r.why = SDL_GetError();
        return r;
    }
    // The comparison below yields 0 or 1, which is written as the palette entry itself: 0 shows
    // the background, 1 the difference. The order of the two colours therefore matters.
    const SDL_Color colours[2] = {options.background, kDifferenceColour};
    SDL_SetColors(r.image, const_cast<SDL_Color*>(colours), 0, 2);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            static_cast<Uint8*>(r.image->pixels)[y * r.image->pitch + x] =
                pixelAt(a, x - c.ax, y - c.ay) != pixelAt(b, x - c.bx, y - c.by);
    return r;
}

// A renderer of one side's face at its named instance, or at -var's read
// against its own axes (a face that cannot take it ends the run, saying why).
FaceRenderer& sideRenderer(int side, const PreviewOptions& o) {
    // The renderer lives in the run's resources, one slot a side, so the reference outlasts the
    // call. The first pass opens the face without coordinates, since they are worked out from the
    // open face; the second opens it again with them.
    FaceRenderer& r = runResources().compareRenderers[side];
    RenderLook look = renderLookOf(o);
    FT_Error error = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (!openRenderer(r, runResources().freetype, nullptr, 0, o.fontPath, o.faceIndex, look,
                          true, error))
            fail(kStatusFailed, "Couldn't read the font's facts from %s: FreeType error %d\n",
                 o.fontPath, error);
        if ((o.axes.empty() && o.instance == 0) || pass == 1) break;
        std::string why;
        const std::vector<long> coordinates =
            o.instance > 0 ? namedCoordinates(r.face, o.instance) : instanceOf(r.face, o, why);
        if (!why.empty()) fail(kStatusFailed, "%s", why.c_str());
        look.coordinates.assign(coordinates.begin(), coordinates.end());
    }
    return r;
}

// The glyphs no character maps to, by name; none where the face has no names.
std::map<std::string, FT_UInt> unmappedByName(FT_Face face) {
    std::map<std::string, FT_UInt> named;
    if (!FT_HAS_GLYPH_NAMES(face)) return named;
    std::vector<bool> mapped(static_cast<size_t>(std::max<FT_Long>(0, face->num_glyphs)), false);
    // Every charmap is walked, as a glyph counts as mapped if any of them reaches it.
    // FT_Get_Next_Char sets glyph to 0 at a map's end, which stops the inner loop.
    for (int m = 0; m < face->num_charmaps; ++m) {
        FT_Set_Charmap(face, face->charmaps[m]);
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
             c = FT_Get_Next_Char(face, c, &glyph))
            if (glyph < mapped.size()) mapped[glyph] = true;
    }
    // The walk has changed the face's current charmap, and the renderer shares this face, so a map
    // is selected again before the face is used further.
    selectLibraryMap(face);
    // Starts at 1, as glyph 0 is the missing glyph. Where two glyphs bear one name, emplace keeps
    // the lower index.
    for (FT_UInt g = 1; g < mapped.size(); ++g) {
        char name[128] = "";
        if (!mapped[g] && FT_Get_Glyph_Name(face, g, name, sizeof name) == 0 && name[0] != '\0')
            named.emplace(oneLine(name), g);
    }
    return named;
}

// A glyph drawn alone by a side's renderer, as a grid's cell is.
Rendered glyphImage(FaceRenderer& r, FT_UInt glyph) {
    Rendered image;
    image.image = renderRun(r, {RunGlyph{glyph, 0, 0}}, false, image.why);
    return image;
}

// The pixels that differ between a's glyph and b's, b's shift columns right.
long glyphsDiffer(FaceRenderer& ra, FT_UInt glyphA, FaceRenderer& rb, FT_UInt glyphB,
                  int shift = 0) {
    SDL_Surface* a = glyphImage(ra, glyphA).image;
    SDL_Surface* b = glyphImage(rb, glyphB).image;
    const long pixels = differingPixels(a, ra.ascent, b, rb.ascent, shift);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return pixels;
}

// Where a glyph's pen origin stands in its image: its left edge, or further
// in for a glyph reaching left of it.
int penColumn(FaceRenderer& r, FT_UInt glyph) {
    // A minx of -3 puts the origin at column 3; a minx of 2 gives 0, the image's left edge.
    return std::max(0, -rendererGlyph(r, glyph, r.look.solid).minx);
}

// A glyph that differs: its label (code or name) and each face's glyph.
struct Differing {
    std::string label;
    FT_UInt a, b;
};

std::string codeLine(const char* what, char32_t code) {
    return formatted("%s: U+%04X\n", what, static_cast<unsigned>(code));
}

}  // namespace

int runCompare(const PreviewOptions& options) {
    readFontFile(options.fontPath);
    lookUpInterfaceFontAhead();
    TTF_Font* fontA = openConfiguredFont(options);
    requireFreeTypeFace(options);
    requireInstance(options);
    // b takes every option of a's run but its font, face and instance. The axes asked for stay in
    // the copy, and sideRenderer reads them against b's own axes.
    PreviewOptions other = options;
    other.fontPath = options.compareFont;
    other.faceIndex = options.compareIndex;
    other.faceNumber = options.compareNumber;
    other.instance = options.compareInstance;
    TTF_Font* fontB = openFontAsConfigured(other);
    runResources().compareFont = fontB;

    FaceRenderer& ra = sideRenderer(0, options);
    FaceRenderer& rb = sideRenderer(1, other);
    // The lines are measured first: a text too large to draw ends the run
    // before the long work of every glyph.
    std::string whyA, whyB;
    const ImageSize sizeA = measureViewText(fontA, options, whyA);
    const ImageSize sizeB = measureViewText(fontB, other, whyB);
    if (!whyA.empty()) fail(kStatusFailed, "Couldn't render text: %s\n", whyA.c_str());
    if (!whyB.empty()) fail(kStatusFailed, "Couldn't render text in b: %s\n", whyB.c_str());

    // The loop below merges the two lists, which it needs in ascending order without repeats, or a
    // shared character could be counted as only in one.
    const std::vector<char32_t> inA = everyCharacter(ra.face), inB = everyCharacter(rb.face);
    std::string lines;
    long both = 0, differ = 0;
    std::vector<char32_t> onlyA, onlyB;
    std::vector<Differing> charted;
    size_t i = 0, j = 0;
    // For a = 41, 42, 44 and b = 41, 43: 41 is in both, 42 goes to onlyA, 43 to onlyB, and 44 to
    // onlyA once b has run out.
    while (i < inA.size() || j < inB.size()) {
        if (j == inB.size() || (i < inA.size() && inA[i] < inB[j])) {
            onlyA.push_back(inA[i++]);
            continue;
        }
        if (i == inA.size() || inB[j] < inA[i]) {
            onlyB.push_back(inB[j++]);
            continue;
        }
        const char32_t code = inA[i];
        ++i, ++j, ++both;
        const FT_UInt glyphA = glyphIndexOf(ra, code), glyphB = glyphIndexOf(rb, code);
        const long pixels = glyphsDiffer(ra, glyphA, rb, glyphB);
        if (pixels == 0) continue;
        ++differ;
        charted.push_back({codeText(code), glyphA, glyphB});
        lines += formatted("differs: U+%04X %ld px\n", static_cast<unsigned>(code), pixels);
    }
    // The glyphs no character maps to, paired by name, at their pen origins.
    const std::map<std::string, FT_UInt> unmappedA = unmappedByName(ra.face);
    const std::map<std::string, FT_UInt> unmappedB = unmappedByName(rb.face);
    // Without names on both sides no pair can form; the flag lets the summary say so rather than
    // report 0 pairs.
    const bool named = FT_HAS_GLYPH_NAMES(ra.face) && FT_HAS_GLYPH_NAMES(rb.face);
    long pairs = 0, pairsDiffer = 0;
    for (const auto& [name, glyphA] : unmappedA) {
        const auto found = unmappedB.find(name);
        if (found == unmappedB.end()) continue;
        ++pairs;
        // The shift brings the pen origins together: with a's at column 3 and b's at 1 it is 2, so
        // b's image starts two columns right and its origin falls on column 3 as well.
        const long pixels = glyphsDiffer(ra, glyphA, rb, found->second,
                                         penColumn(ra, glyphA) - penColumn(rb, found->second));
        if (pixels == 0) continue;
        ++pairsDiffer;
        charted.push_back({name, glyphA, found->second});
        lines += formatted("differs: %s %ld px\n", name.c_str(), pixels);
    }
    for (const char32_t code : onlyA) lines += codeLine("only in a", code);
    for (const char32_t code : onlyB) lines += codeLine("only in b", code);
    lines += formatted("characters: %ld in both, %ld differ, %zu only in a, %zu only in b", both,
                       differ, onlyA.size(), onlyB.size());
    lines += named ? formatted("; glyphs without a character: %ld paired by name, %ld differ\n",
                               pairs, pairsDiffer)
                   : std::string("; glyphs without a character not compared: no glyph names\n");
    printReportText(lines);

    // The frame: a's line, b's, and where they differ.
    openLettering(options);
    const std::vector<std::string> labels = {"a", "b", "differ"};
    const int ascentA = TTF_FontAscent(fontA), ascentB = TTF_FontAscent(fontB);
    const int ascent = std::max(ascentA, ascentB);
    // The size the difference needs with both lines on one baseline. It can be taller than either:
    // heights 22 and 20 with ascents 15 and 16 make 16 + max(7, 4) = 23.
    const ImageSize sizeD = {std::max(sizeA.width, sizeB.width),
                             ascent + std::max(sizeA.height - ascentA, sizeB.height - ascentB)};
    std::vector<WaterfallLine> measured;
    const ImageSize sizes[] = {sizeA, sizeB, sizeD};
    for (size_t k = 0; k < labels.size(); ++k)
        measured.push_back({measureLabel(labels[k]), sizes[k]});
    // viewCaption is given the width the lines alone need, so they are laid out once without a
    // caption and again below with its real size.
    const std::string caption = viewCaption(options, faceName(fontA) + " / " + faceName(fontB),
                                            layoutWaterfall({}, measured).width);
    const WaterfallLayout layout = layoutWaterfall(captionSize(caption), measured);
    // Under the lines, a chart of the glyphs that differ: a's beside b's at
    // one baseline, the code (or name) under them.
    ImageSize pair, code;
    int glyphAscent = std::max(ra.ascent, rb.ascent), glyphDescent = 0;
    for (const Differing& d : charted) {
        int wa = 0, ha = 0, wb = 0, hb = 0;
        measureRun(ra, {RunGlyph{d.a, 0, 0}}, false, wa, ha);
        measureRun(rb, {RunGlyph{d.b, 0, 0}}, false, wb, hb);
        pair.width = std::max(pair.width, wa + kPairGap + wb);
        glyphDescent = std::max({glyphDescent, ha - ra.ascent, hb - rb.ascent});
        const ImageSize words = measureLabel(d.label);
        code = {std::max(code.width, words.width), std::max(code.height, words.height)};
    }
    pair.height = glyphAscent + glyphDescent;
    const int linesBottom = layout.texts[2].y + sizeD.height;
    const PairChart chart = layoutPairChart(linesBottom, charted.size(), pair, code, 16);
    if (chart.shown < charted.size())
        report("The chart shows the first %zu of the %zu glyphs that differ\n", chart.shown,
               charted.size());
    // With nothing charted, layoutPairChart still returns a height holding its margins, so the
    // chart counts only where a glyph differs.
    const int frameWidth = std::max(layout.width, charted.empty() ? 0 : chart.width);
    const int frameHeight = std::max(layout.height, charted.empty() ? 0 : chart.height);
    Frame frame = viewFrame("comparison", frameWidth, frameHeight);
    frame.ownEntry = kDifferenceEntry;
    frame.ownColour = kDifferenceColour;
    frame.steps.push_back(labelStep(options, caption, layout.caption));
    for (size_t k = 0; k < labels.size(); ++k)
        frame.steps.push_back(labelStep(options, labels[k], layout.labels[k]));
    // The drawing waits in the steps. options is the caller's and is held by reference; other is a
    // local, so the steps copy it.
    frame.steps.push_back(renderedImageStep(
        [fontA, &options] { return renderViewText(fontA, options); }, layout.texts[0]));
    frame.steps.push_back(renderedImageStep([fontB, other] { return renderViewText(fontB, other); },
                                            layout.texts[1]));
    frame.steps.push_back(renderedImageStep(
        [fontA, fontB, &options, other, ascentA, ascentB] {
            // Both texts are drawn anew, so this step depends on neither of the two before it.
            // They are freed once compared; the difference is handed on.
            Rendered a = renderViewText(fontA, options);
            Rendered b = renderViewText(fontB, other);
            Rendered d = differenceImage(a.image, ascentA, b.image, ascentB, options);
            SDL_FreeSurface(a.image);
            SDL_FreeSurface(b.image);
            return d;
        },
        layout.texts[2]));
    for (size_t k = 0; k < chart.shown; ++k) {
        const Differing d = charted[k];
        // Cells fill row by row: with 16 columns, k = 18 falls in column 2 of row 1.
        const int x = chart.left + static_cast<int>(k) % chart.columns * chart.cellWidth;
        const int y = chart.top + static_cast<int>(k) / chart.columns * chart.cellHeight;
        int wa = 0, ha = 0;
        measureRun(ra, {RunGlyph{d.a, 0, 0}}, false, wa, ha);
        const auto glyphStep = [](FaceRenderer* r, FT_UInt glyph) {
            return [r, glyph] { return glyphImage(*r, glyph); };
        };
        // Both images are lowered until their baselines meet at row y + glyphAscent: with ascents
        // 20 and 24, a's starts 4 rows below b's.
        frame.steps.push_back(
            renderedImageStep(glyphStep(&ra, d.a), {x + kMargin, y + glyphAscent - ra.ascent}));
        frame.steps.push_back(renderedImageStep(
            glyphStep(&rb, d.b), {x + kMargin + wa + kPairGap, y + glyphAscent - rb.ascent}));
        frame.steps.push_back(labelStep(options, d.label, {x, y + pair.height}, chart.cellWidth));
    }
    const int status = showView(std::move(frame), options);
    closeLettering();
    return status;
}
