#include "text_layout.h"

namespace {

constexpr Uint16 kNativeMark = 0xFEFF;
constexpr Uint16 kSwappedMark = 0xFFFE;

}  // namespace

int firstGlyphLeftOfImage(const std::vector<LineGlyph>& line) {
    int shift = 0;  // the first glyph's overhang to the left moves the whole line
    long long pen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const LineGlyph& g = line[i];
        if (i == 0 && g.minX < 0) shift = -g.minX;
        pen += g.kerning;
        if (g.writes && shift + pen + g.minX < 0) return static_cast<int>(i);
        pen += g.advance;
    }
    return -1;
}

bool lineStaysInImage(const std::vector<LineGlyph>& line) {
    return firstGlyphLeftOfImage(line) < 0;
}

std::vector<Uint16> drawnCharacters(const Uint16* units) {
    std::vector<Uint16> characters;
    bool swapped = false;
    for (const Uint16* p = units; *p != 0; ++p) {
        if (*p == kNativeMark || *p == kSwappedMark) {
            swapped = *p == kSwappedMark;
            continue;
        }
        characters.push_back(swapped ? static_cast<Uint16>(*p << 8 | *p >> 8) : *p);
    }
    return characters;
}

namespace {

// True when the library would put some pixel of the glyph into the image: it
// has ink and some of its rows fall inside the image's. The rows are where
// the metrics put them (the ascent less the glyph's top, the stroke around
// it); drawn alone it must then leave the image blank too, which also covers
// fonts that the library places otherwise (bitmap strikes).
bool glyphWrites(TTF_Font* font, Uint16 ch, int minX, int maxX, int minY, int maxY) {
    if (maxX <= minX || maxY <= minY) return false;
    const int outline = TTF_GetFontOutline(font);
    const int top = TTF_FontAscent(font) - maxY - outline;
    const int bottom = TTF_FontAscent(font) - minY + outline;
    if (bottom > 0 && top < TTF_FontHeight(font)) return true;
    const Uint16 alone[] = {ch, 0};
    SDL_Surface* image = TTF_RenderUNICODE_Shaded(font, alone, {255, 255, 255, 0}, {0, 0, 0, 0});
    if (image == nullptr) return true;  // cannot tell: counted
    const bool blank = imageIsBlank(image);
    SDL_FreeSurface(image);
    return !blank;
}

}  // namespace

bool unitsStayInImage(TTF_Font* font, const Uint16* units) {
    // The image is as high as the font; damaged metrics can make that negative,
    // and the library would then ask for an impossible image.
    if (TTF_FontHeight(font) <= 0) return false;
    const bool kerning = TTF_GetFontKerning(font) != 0;
    struct Box {
        Uint16 ch;
        int maxX, minY, maxY;
    };
    std::vector<LineGlyph> line;
    std::vector<Box> boxes;
    int previous = 0;  // glyph index; 0 is the font's missing glyph
    for (const Uint16 ch : drawnCharacters(units)) {
        LineGlyph g;
        Box b = {ch, 0, 0, 0};
        if (TTF_GlyphMetrics(font, ch, &g.minX, &b.maxX, &b.minY, &b.maxY, &g.advance) != 0) break;
        const int index = TTF_GlyphIsProvided(font, ch);  // the glyph's index
        if (kerning && previous != 0 && index != 0)
            g.kerning = TTF_GetFontKerningSize(font, previous, index);
        previous = index;
        line.push_back(g);
        boxes.push_back(b);
    }
    // Only a glyph left of the image is looked at closely: it may write nothing.
    for (int i; (i = firstGlyphLeftOfImage(line)) >= 0;) {
        const Box& b = boxes[static_cast<size_t>(i)];
        if (glyphWrites(font, b.ch, line[static_cast<size_t>(i)].minX, b.maxX, b.minY, b.maxY))
            return false;
        line[static_cast<size_t>(i)].writes = false;
    }
    return true;
}

bool glyphHasInk(TTF_Font* font, Uint16 ch) {
    // A character the font lacks is drawn as its missing glyph, which in
    // bitmap fonts is often a blank cell with the cell's box.
    if (TTF_GlyphIsProvided(font, ch) == 0) return false;
    // In a font less than 4 pixels high a real glyph may rightly rasterise to
    // nothing (TeX symbols at 1 pt); bitmap fonts keep their own height.
    if (TTF_FontHeight(font) < 4) return false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    return TTF_GlyphMetrics(font, ch, &minX, &maxX, &minY, &maxY, &advance) == 0 && maxX > minX &&
           maxY > minY;
}

bool anyGlyphHasInk(TTF_Font* font, const Uint16* units) {
    for (const Uint16 ch : drawnCharacters(units))
        if (glyphHasInk(font, ch)) return true;
    return false;
}

bool imageIsBlank(SDL_Surface* image) {
    if (SDL_LockSurface(image) != 0) return false;  // cannot tell: not refused
    bool blank = true;
    const int rowBytes = image->w * image->format->BytesPerPixel;
    for (int y = 0; y < image->h && blank; ++y) {
        const Uint8* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < rowBytes && blank; ++x) blank = row[x] == 0;
    }
    SDL_UnlockSurface(image);
    return blank;
}
