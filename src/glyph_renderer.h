#pragma once

// A renderer on FreeType alone that gives the font library's own 8-bit image
// of a text, byte for byte, and draws what the library cannot reach: any plane,
// glyphs by index at positions of their own (a shaped run), a variable
// instance. Its face is its own, so it may run beside the library's fonts.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// How a run draws, as the font library takes it: the TTF_STYLE_ bits, the
// outline in pixels, a TTF_HINTING_ value, kerning, solid or shaded.
struct RenderLook {
    int pointSize = 18;
    int style = 0;
    int outline = 0;
    int hinting = 0;
    bool kerning = true;
    bool solid = false;
    SDL_Color foreground = {255, 255, 255, 0};
    SDL_Color background = {0, 0, 0, 0};
    std::vector<FT_Fixed> coordinates;  // a variable face's instance, every axis; none: its default
};

// A glyph as the library keeps it: its box on the pixel grid, its place
// below the ascent, its advance, and its image (8-bit grey, or 0/1 solid).
struct GlyphImage {
    bool loaded = false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, yoffset = 0, advance = 0;
    int width = 0, rows = 0, pitch = 0;
    std::vector<Uint8> pixels;
};

constexpr size_t kRendererCacheBytes = size_t{64} << 20;

struct FaceRenderer {
    FT_Face face = nullptr;  // the renderer's own; closed by closeRenderer
    FT_Stroker stroker = nullptr;
    RenderLook look;
    int synthesized = 0;  // the bold and italics made, of look's (not the face's own)
    // What its user opened it for, its own bookkeeping: the named instance, file and face.
    int instance = 0;
    std::string path;
    long index = 0;
    int libraryMap = -1;  // the map the library selects, and the face's full one
    int fullMap = -1;
    bool colour = false;  // colour bitmaps drawn by their alpha
    int ascent = 0, descent = 0, height = 0, lineSkip = 0;
    int underlineOffset = 0, underlineHeight = 0, overhang = 0;
    float italics = 0;
    SDL_Color palette[256] = {};  // every image's, as the library fills it
    // Glyph images by index and whether solid, and their bytes: emptied
    // when a new one would take them past kRendererCacheBytes.
    std::unordered_map<std::uint64_t, GlyphImage> cache;
    size_t cacheBytes = 0;
};

// Opens face index of the font in memory (data, size) or, without data, of
// path, at look's point size as the library sizes it; false with FreeType's
// error where it cannot. Colour glyphs are drawn by their alpha when colour.
bool openRenderer(FaceRenderer& renderer, FT_Library library, const unsigned char* data,
                  size_t size, const char* path, long index, const RenderLook& look, bool colour,
                  FT_Error& error);
void closeRenderer(FaceRenderer& renderer);

// FreeType's load flags for the renderer's hinting (and colour).
FT_Int32 rendererLoadFlags(const FaceRenderer& renderer);

// The glyph index of code: the library's map up to U+FFFF, the face's full
// Unicode map above; 0 where the face lacks it.
FT_UInt glyphIndexOf(FaceRenderer& renderer, char32_t code);

// The glyph's image as the library makes it, kept in the cache (valid until
// the next call); loaded false where FreeType cannot load or render it.
const GlyphImage& rendererGlyph(FaceRenderer& renderer, FT_UInt index, bool solid);

// One glyph of a run: its index, and for a shaped run its pen position in
// 26.6 pixels (x from the line's start, y upward); a library run places its
// glyphs itself by advances and kerning.
struct RunGlyph {
    FT_UInt index = 0;
    long x = 0;
    long y = 0;
};

// The codes' glyphs, for a run the library's way.
std::vector<RunGlyph> glyphsOfCodes(FaceRenderer& renderer, const std::vector<char32_t>& codes);

// The size the library gives the run (TTF_Size*), placed its way (positioned
// false) or at the glyphs' own positions; false where a glyph does not load.
bool measureRun(FaceRenderer& renderer, const std::vector<RunGlyph>& run, bool positioned,
                int& width, int& height);

// A pixel the library would write outside its image's rows: row, and the
// column past either end.
struct StrayPixel {
    int row;
    int column;
};

// The run's image as TTF_Render*_Shaded or _Solid gives it; null with why.
// The pixels of glyphs that reach past a row's ends are kept out of the image
// (the library writes them into the next row), and listed in strays if given.
SDL_Surface* renderRun(FaceRenderer& renderer, const std::vector<RunGlyph>& run, bool positioned,
                       std::string& why, std::vector<StrayPixel>* strays = nullptr);

// One glyph alone as TTF_RenderGlyph_Shaded or _Solid gives it; null with why.
SDL_Surface* renderGlyphAlone(FaceRenderer& renderer, FT_UInt index, std::string& why);
