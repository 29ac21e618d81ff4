/*
 * Turns FreeType glyphs into 8-bit SDL surfaces, keeping to the metrics, palettes and synthetic
 * styles that SDL_ttf would produce. A renderer is opened first, which settles its face, charmaps,
 * metrics and palette; codes then become glyph indexes, and rendererGlyph rasterises each index on
 * demand into a byte-bounded cache. Measuring and drawing a run share one layout pass, so a
 * measured size is the size drawn. The cache, the selected charmap and FreeType's glyph slot are
 * state of the renderer that nearly every call may change, and closing it drops them all.
 */
#include "glyph_renderer.h"

#include <SDL_ttf.h>

#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kGreys = 256;
// At one byte a pixel this is 64 MiB, or 8192 x 8192. It is a double so that the product compared
// with it cannot overflow an integer.
constexpr double kMaxGlyphPixels = 1 << 26;

// FreeType's 26.6 values hold 64 units a pixel. Masking with -64 rounds towards minus infinity, so
// negatives come out right too: 65 gives 2 and -65 gives -1.
int ceil26(FT_Pos x) { return static_cast<int>(((x + 63) & -64) / 64); }
// -1 gives -1 here, where a plain division by 64 would give 0.
int floor26(FT_Pos x) { return static_cast<int>((x & -64) / 64); }

// Maps used for codes up to 0xFFFF. Microsoft symbol maps count as well, and any encoding on
// Apple's Unicode platform.
bool isUnicodeMap(const FT_CharMap map) {
    return (map->platform_id == TT_PLATFORM_MICROSOFT &&
            (map->encoding_id == TT_MS_ID_UNICODE_CS || map->encoding_id == TT_MS_ID_SYMBOL_CS)) ||
           (map->platform_id == TT_PLATFORM_ISO && map->encoding_id == TT_ISO_ID_10646) ||
           map->platform_id == TT_PLATFORM_APPLE_UNICODE;
}

// Maps that reach beyond 0xFFFF. One past the variant selector's id is encoding 6, the full
// Unicode repertoire. An Apple map can satisfy both this test and the one above.
bool isFullMap(const FT_CharMap map) {
    return (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_UCS_4) ||
           (map->platform_id == TT_PLATFORM_APPLE_UNICODE &&
            (map->encoding_id == TT_APPLE_ID_UNICODE_32 ||
             map->encoding_id == TT_APPLE_ID_VARIANT_SELECTOR + 1));
}

}  // namespace

FT_Int32 rendererLoadFlags(const FaceRenderer& r) {
    FT_Int32 flags = FT_LOAD_DEFAULT;
    switch (r.look.hinting) {
        case TTF_HINTING_LIGHT: flags |= FT_LOAD_TARGET_LIGHT; break;
        case TTF_HINTING_MONO: flags |= FT_LOAD_TARGET_MONO; break;
        case TTF_HINTING_NONE: flags |= FT_LOAD_NO_HINTING; break;
        default: break;
    }
    if (r.colour) flags |= FT_LOAD_COLOR;
    return flags;
}

namespace {

// The library's box of the loaded glyph, from its metrics on the pixel grid.
void placeGlyph(const FaceRenderer& r, const FT_Glyph_Metrics& m, GlyphImage& g) {
    FT_Face face = r.face;
    // Left and top edges round down and sizes round up: a bearing of 70 and a width of 600 give
    // minx 1 and maxx 11. With an ascent of 20 and maxy 15, yoffset puts the image 5 rows below
    // the line's top.
    if (FT_IS_SCALABLE(face)) {
        g.minx = floor26(m.horiBearingX);
        g.maxx = g.minx + ceil26(m.width);
        g.maxy = floor26(m.horiBearingY);
        g.miny = g.maxy - ceil26(m.height);
        g.yoffset = r.ascent - g.maxy;
        g.advance = ceil26(m.horiAdvance);
    } else {
        // A bitmap face's box takes its width from the advance, not from the glyph's own width.
        g.minx = floor26(m.horiBearingX);
        g.maxx = g.minx + ceil26(m.horiAdvance);
        g.maxy = floor26(m.horiBearingY);
        // The strike's height in pixels, taken for 26.6 as the library takes it.
        g.miny = g.maxy - ceil26(r.height);
        g.yoffset = 0;
        g.advance = ceil26(m.horiAdvance);
    }
    // These additions match the columns that makeGlyph appends to the pixels; renderRun cuts a
    // glyph to this box, so without them the slant or smear would be lost.
    if (r.synthesized & TTF_STYLE_BOLD) g.maxx += r.overhang;
    if (r.synthesized & TTF_STYLE_ITALIC) g.maxx += static_cast<int>(std::ceil(r.italics));
}

// bitmap into g's pixels: grey as it is, mono as 0/1 (solid) or 0/255, a
// colour bitmap by its alpha.
void copyBitmap(const FT_Bitmap& bitmap, bool solid, GlyphImage& g) {
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.pitch = g.width;
    // Rows are packed without padding, so pitch equals width until widen changes both together.
    g.pixels.assign(static_cast<size_t>(g.pitch) * g.rows, 0);
    for (int row = 0; row < g.rows; ++row) {
        const unsigned char* src =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * std::abs(bitmap.pitch);
        Uint8* dst = g.pixels.data() + static_cast<size_t>(row) * g.pitch;
        for (int col = 0; col < g.width; ++col) {
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO: {
                    // Eight pixels a byte, the leftmost in the highest bit: column 10 is tested in
                    // byte 1 with mask 0x20.
                    const bool set = (src[col >> 3] & (0x80 >> (col & 7))) != 0;
                    dst[col] = set ? (solid ? 1 : kGreys - 1) : 0;
                    break;
                }
                case FT_PIXEL_MODE_BGRA: dst[col] = src[col * 4 + 3]; break;
                case FT_PIXEL_MODE_GRAY2:
                    // Four pixels a byte: column 5 is read from byte 1 shifted right by 4.
                    // Multiplying by 85 spreads 0..3 over 0..255.
                    dst[col] =
                        static_cast<Uint8>(((src[col >> 2] >> (6 - 2 * (col & 3))) & 3) * 85);
                    break;
                case FT_PIXEL_MODE_GRAY4:
                    // Two pixels a byte, the high half first; 15 times 17 is 255, so full ink
                    // stays full.
                    dst[col] =
                        static_cast<Uint8>(((src[col >> 1] >> (4 - 4 * (col & 1))) & 15) * 17);
                    break;
                default: dst[col] = solid ? (src[col] != 0) : src[col]; break;
            }
        }
    }
}

// Each row widened by columns on the right, blank.
void widen(GlyphImage& g, int columns) {
    if (columns <= 0) return;
    const int wider = g.width + columns;
    std::vector<Uint8> pixels(static_cast<size_t>(wider) * g.rows, 0);
    for (int row = 0; row < g.rows; ++row)
        std::memcpy(pixels.data() + static_cast<size_t>(row) * wider,
                    g.pixels.data() + static_cast<size_t>(row) * g.pitch, g.width);
    g.width = g.pitch = wider;
    g.pixels.swap(pixels);
}

// Bold: each row widened by the overhang, each pixel smeared rightward.
void embolden(const FaceRenderer& r, GlyphImage& g, bool solid) {
    const int overhang = r.overhang;
    if (overhang <= 0) return;
    // The room is made first, so that ink smeared off the old right edge has columns to land in.
    widen(g, overhang);
    const int wider = g.width;
    std::vector<Uint8>& pixels = g.pixels;
    for (int row = 0; row < g.rows; ++row) {
        Uint8* line = pixels.data() + static_cast<size_t>(row) * wider;
        // Each pass carries the ink one column further: an overhang of 3 makes a stem 2 columns
        // wide 5 wide.
        for (int offset = 1; offset <= overhang; ++offset) {
            // Right to left, so that line[col - 1] still holds the previous pass's value; the
            // other direction would drag ink along the whole row in one pass.
            for (int col = wider - 1; col > 0; --col) {
                if (solid) {
                    line[col] |= line[col - 1];
                } else {
                    // Summed as int and capped: 200 + 100 becomes 255, where a Uint8 would wrap to
                    // 44.
                    const int pixel = line[col] + line[col - 1];
                    line[col] = static_cast<Uint8>(std::min(pixel, kGreys - 1));
                }
            }
        }
    }
}

// Loads, checks the size, places, shears, rasterises, then widens and emboldens, in that order.
// Any failure returns false and leaves g.loaded unset, which is how callers of rendererGlyph learn
// of it.
bool makeGlyph(FaceRenderer& r, FT_UInt index, bool solid, GlyphImage& g) {
    FT_Face face = r.face;
    if (FT_Load_Glyph(face, index, rendererLoadFlags(r)) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph's image as large as a huge size or a crafted box makes it is
    // refused before FreeType allocates it.
    const double columns =
        slot->metrics.width / 64.0 + 2.0 * r.look.outline + r.italics + r.overhang + 2;
    const double rows = slot->metrics.height / 64.0 + 2.0 * r.look.outline + 2;
    if (columns * rows > kMaxGlyphPixels) return false;
    placeGlyph(r, slot->metrics, g);
    // Only an outline can be sheared; a bitmap glyph keeps its shape but still gets the italic
    // columns below.
    if ((r.synthesized & TTF_STYLE_ITALIC) && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // In 16.16 fixed point, x becomes x + 0.207 y: a point 100 units above the baseline moves
        // about 20 to the right, and the baseline stays put.
        const FT_Matrix shear = {1 << 16, static_cast<FT_Fixed>(0.207f * (1 << 16)), 0, 1 << 16};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    const FT_Render_Mode mode = solid ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    // Without a stroker (openRenderer could not make one) the glyph is drawn plain instead of
    // failing.
    if (r.look.outline > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE && r.stroker != nullptr) {
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(slot, &glyph) != 0) return false;
        // With their last argument 1, both calls replace glyph and free the one before, so a
        // single FT_Done_Glyph is due on either way out.
        if (FT_Glyph_Stroke(&glyph, r.stroker, 1) != 0 ||
            FT_Glyph_To_Bitmap(&glyph, mode, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
        copyBitmap(reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap, solid, g);
        FT_Done_Glyph(glyph);
    } else {
        if (FT_Render_Glyph(slot, mode) != 0) return false;
        // Copied because the slot's bitmap belongs to the face and the next glyph loaded
        // overwrites it.
        copyBitmap(slot->bitmap, solid, g);
    }
    // The shear leans the glyph past its bitmap's width; the library adds the columns.
    if (r.synthesized & TTF_STYLE_ITALIC) widen(g, static_cast<int>(std::ceil(r.italics)));
    if (r.synthesized & TTF_STYLE_BOLD) embolden(r, g, solid);
    // Set last, so a glyph abandoned halfway never counts as usable.
    g.loaded = true;
    return true;
}

// Returns a surface the caller must free, or null with SDL's message in why.
SDL_Surface* newImage(const FaceRenderer& r, int width, int height, std::string& why) {
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (image == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_Palette* palette = image->format->palette;
    std::memcpy(palette->colors, r.palette, (r.look.solid ? 2 : kGreys) * sizeof(SDL_Color));
    // Entry 0 is the solid background and becomes transparent; shaded images stay opaque.
    if (r.look.solid) SDL_SetColorKey(image, SDL_SRCCOLORKEY, 0);
    return image;
}

// The outline thickens a line on both sides: a height of 2 with an outline of 3 gives 8 rows.
int lineThickness(const FaceRenderer& r) { return r.underlineHeight + 2 * r.look.outline; }

// The underline's first row in an image whose first row is the font's row top.
int underlineRow(const FaceRenderer& r, int top) { return r.ascent - r.underlineOffset - 1 - top; }

// The rows an image of rows needs: an underline reaches below them.
int rowsWithLines(const FaceRenderer& r, int rows, int top) {
    if (!(r.look.style & TTF_STYLE_UNDERLINE)) return rows;
    // With an ascent of 20, an offset of -3 and top 0, the underline starts at row 22; 2 rows
    // thick, it needs an image of 24.
    return std::max(rows, underlineRow(r, top) + lineThickness(r));
}

// The underline and strikethrough across an image whose first row is the
// font's row top: a line starting above it is drawn from its first row.
void drawLines(const FaceRenderer& r, SDL_Surface* image, int top) {
    const Uint8 ink = r.look.solid ? 1 : kGreys - 1;
    const auto line = [&](int row) {
        // The line keeps its full thickness when moved down to row 0, but the loop cuts it at the
        // image's bottom.
        if (row < 0) row = 0;
        for (int k = 0; k < lineThickness(r) && row + k < image->h; ++k)
            std::memset(static_cast<Uint8*>(image->pixels) + (row + k) * image->pitch, ink,
                        image->w);
    };
    if (r.look.style & TTF_STYLE_UNDERLINE) line(underlineRow(r, top));
    if (r.look.style & TTF_STYLE_STRIKETHROUGH) line(r.height / 2 - top);
}

// The low bit parts the solid and shaded images of one glyph: index 5 gives 11 and 10. Widening to
// 64 bits first keeps the index's top bit.
std::uint64_t keyOf(FT_UInt index, bool solid) { return (std::uint64_t{index} << 1) | solid; }

}  // namespace

// On false the face may already be open; it stays in r until closeRenderer or the next opening
// frees it. A bitmap face without strikes is refused with error still 0, so callers must go by the
// result.
bool openRenderer(FaceRenderer& r, FT_Library library, const unsigned char* data, size_t size,
                  const char* path, long index, const RenderLook& look, bool colour,
                  FT_Error& error) {
    // Frees what an earlier opening held and resets the fields; the charmap search below needs
    // both indexes to start negative.
    closeRenderer(r);
    r.look = look;
    // FreeType does not copy a memory face's data, so the bytes must outlive the renderer. The
    // path is used only when data is null.
    error = data != nullptr
                ? FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), index, &r.face)
                : FT_New_Face(library, path, index, &r.face);
    if (error != 0) {
        r.face = nullptr;
        return false;
    }
    FT_Face face = r.face;
    for (int i = 0; i < face->num_charmaps; ++i) {
        // The first suitable map in the face's order wins.
        if (r.libraryMap < 0 && isUnicodeMap(face->charmaps[i])) r.libraryMap = i;
        if (r.fullMap < 0 && isFullMap(face->charmaps[i])) r.fullMap = i;
    }
    if (r.libraryMap >= 0) FT_Set_Charmap(face, face->charmaps[r.libraryMap]);
    if (!look.coordinates.empty()) {
        // A copy, since FreeType takes a non-const pointer. The coordinates are set before the
        // size, so that the metrics read below belong to the chosen instance.
        std::vector<FT_Fixed> coordinates = look.coordinates;
        error = FT_Set_Var_Design_Coordinates(face, static_cast<FT_UInt>(coordinates.size()),
                                              coordinates.data());
        if (error != 0) return false;
    }
    r.colour = colour && FT_HAS_COLOR(face);
    // The library makes bold and italics only of a face that is not so already.
    r.synthesized = look.style;
    // A face that is bold already loses the bit here, and with it the smear and the wider pen
    // step. Underline and strikethrough are read from look.style instead.
    if (face->style_flags & FT_STYLE_FLAG_BOLD) r.synthesized &= ~TTF_STYLE_BOLD;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC) r.synthesized &= ~TTF_STYLE_ITALIC;
    if (FT_IS_SCALABLE(face)) {
        // The size is in 26.6 points, and a resolution of 0 means 72 dpi, so a point is a pixel:
        // 18 is passed as 1152.
        error = FT_Set_Char_Size(face, 0, look.pointSize * 64, 0, 0);
        if (error != 0) return false;
        // Scales font units to 26.6 pixels. The descender is normally negative: an ascent of 17
        // and a descent of -4 give a height of 22.
        const FT_Fixed scale = face->size->metrics.y_scale;
        r.ascent = ceil26(FT_MulFix(face->ascender, scale));
        r.descent = ceil26(FT_MulFix(face->descender, scale));
        r.height = r.ascent - r.descent + 1;
        r.lineSkip = ceil26(FT_MulFix(face->height, scale));
        r.underlineOffset = floor26(FT_MulFix(face->underline_position, scale));
        r.underlineHeight = floor26(FT_MulFix(face->underline_thickness, scale));
    } else {
        // For a bitmap face the point size is an index into its strikes: of 5 strikes, 3 picks
        // strike 3 and 40 picks strike 4. The inner max keeps the clamp's bounds in order when
        // there are none.
        int strike = std::clamp(look.pointSize, 0, std::max(0, face->num_fixed_sizes - 1));
        if (face->num_fixed_sizes <= 0) return false;
        const FT_Bitmap_Size& s = face->available_sizes[strike];
        error =
            FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(s.width), static_cast<FT_UInt>(s.height));
        // A colour bitmap font's strikes are chosen, not sized.
        if (error != 0) error = FT_Select_Size(face, strike);
        if (error != 0) return false;
        r.ascent = s.height;
        r.descent = 0;
        r.height = s.height;
        r.lineSkip = ceil26(r.ascent);
        r.underlineOffset = floor26(face->underline_position);
        r.underlineHeight = floor26(face->underline_thickness);
    }
    // A thin underline rounds down to 0 rows and would vanish.
    r.underlineHeight = std::max(1, r.underlineHeight);
    // Bold's overhang, a tenth of the size; the library gives a bitmap face none.
    r.overhang = FT_IS_SCALABLE(face) ? face->size->metrics.y_ppem / 10 : 0;
    // The library's palettes: solid's two entries (the foreground's inverse,
    // then it), or shaded's 256 from the background to the foreground.
    const SDL_Color fg = look.foreground, bg = look.background;
    if (look.solid) {
        r.palette[0] = {static_cast<Uint8>(255 - fg.r), static_cast<Uint8>(255 - fg.g),
                        static_cast<Uint8>(255 - fg.b), 0};
        r.palette[1] = fg;
    } else {
        // The differences are signed, so the gradient may run either way. Entry 0 is exactly the
        // background and 255 exactly the foreground; from 255 to 0, entry 128 is 127.
        const int rd = fg.r - bg.r, gd = fg.g - bg.g, bd = fg.b - bg.b;
        for (int i = 0; i < kGreys; ++i)
            r.palette[i] = {static_cast<Uint8>(bg.r + (i * rd) / (kGreys - 1)),
                            static_cast<Uint8>(bg.g + (i * gd) / (kGreys - 1)),
                            static_cast<Uint8>(bg.b + (i * bd) / (kGreys - 1)), 0};
    }
    // The same slope as makeGlyph's shear, over the font's height: 20 rows lean 4.14 columns,
    // rounded up to 5 where used. It is set whatever the style, so users must test synthesized
    // first.
    r.italics = 0.207f * static_cast<float>(r.height);
    if (look.outline > 0) {
        // The radius is in 26.6 pixels and grows the glyph on each side, which is why sizes
        // elsewhere add twice the outline. A failure here does not fail the opening.
        if (FT_Stroker_New(library, &r.stroker) != 0) r.stroker = nullptr;
        if (r.stroker != nullptr)
            FT_Stroker_Set(r.stroker, look.outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }
    return true;
}

// Resetting r clears its pointers, so closing again does nothing, and empties the cache, which
// ends every reference rendererGlyph gave out.
void closeRenderer(FaceRenderer& r) {
    if (r.stroker != nullptr) FT_Stroker_Done(r.stroker);
    if (r.face != nullptr) FT_Done_Face(r.face);
    r = FaceRenderer{};
}

FT_UInt glyphIndexOf(FaceRenderer& r, char32_t code) {
    // A code such as 0x1F600 needs the full map and is glyph 0, the missing glyph, without one. A
    // lower code without a library map is looked up in whatever charmap FreeType selected.
    const int map = code <= 0xFFFF ? r.libraryMap : r.fullMap;
    if (map < 0) return code <= 0xFFFF ? FT_Get_Char_Index(r.face, code) : 0;
    // A run may mix codes from both maps, so the selection is checked for each code and changed
    // only when it differs.
    if (r.face->charmap != r.face->charmaps[map]) FT_Set_Charmap(r.face, r.face->charmaps[map]);
    return FT_Get_Char_Index(r.face, code);
}

// The reference holds until a later call empties the cache, so keep one at a time. A glyph that
// failed is returned with loaded false and is tried again at the next request.
const GlyphImage& rendererGlyph(FaceRenderer& r, FT_UInt index, bool solid) {
    const auto kept = r.cache.find(keyOf(index, solid));
    if (kept != r.cache.end() && kept->second.loaded) return kept->second;
    GlyphImage made;
    makeGlyph(r, index, solid, made);
    // The whole cache goes at once, before the new glyph is added; a glyph larger than the limit
    // is therefore still kept, alone.
    if (r.cacheBytes + made.pixels.size() > kRendererCacheBytes) {
        r.cache.clear();
        r.cacheBytes = 0;
    }
    r.cacheBytes += made.pixels.size();
    GlyphImage& g = r.cache[keyOf(index, solid)];
    g = std::move(made);
    return g;
}

std::vector<RunGlyph> glyphsOfCodes(FaceRenderer& r, const std::vector<char32_t>& codes) {
    std::vector<RunGlyph> run;
    run.reserve(codes.size());
    // The zero positions are unused when the run is laid out with positioned false.
    for (const char32_t code : codes) run.push_back({glyphIndexOf(r, code), 0, 0});
    return run;
}

namespace {

// Where each glyph of the run stands: its pen x and its image's top row
// from the line's top, as the library lays a text out; and the run's box.
struct Layout {
    std::vector<int> x;
    std::vector<int> top;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
};

// A positioned run takes each pen place from the glyph in 26.6 pixels; otherwise the pen moves by
// kerning, overhang and advance. False means a glyph could not be made and l is only partly
// filled. An empty run succeeds with an empty box.
bool layOut(FaceRenderer& r, const std::vector<RunGlyph>& run, bool positioned, Layout& l) {
    const bool useKerning = r.look.kerning && FT_HAS_KERNING(r.face) && !positioned;
    int x = 0;
    FT_UInt previous = 0;
    bool first = true;
    for (const RunGlyph& glyph : run) {
        const GlyphImage& g = rendererGlyph(r, glyph.index, r.look.solid);
        if (!g.loaded) return false;
        if (positioned) x = static_cast<int>(std::lround(glyph.x / 64.0));
        if (useKerning && previous != 0 && glyph.index != 0) {
            FT_Vector delta;
            FT_Get_Kerning(r.face, previous, glyph.index, FT_KERNING_DEFAULT, &delta);
            // The shift rounds down, also for the usual negative kerning: -70 units move the pen
            // back 2 pixels.
            x += static_cast<int>(delta.x >> 6);
        }
        const int dy = positioned ? static_cast<int>(std::lround(glyph.y / 64.0)) : 0;
        l.x.push_back(x);
        // A positive y lifts the glyph, so it lowers the row number.
        l.top.push_back(g.yoffset - dy);
        const int left = x + g.minx;
        // The box starts at the origin or left of it: a first glyph with minx 2 leaves 0, one with
        // -3 gives -3.
        if (first || left < l.minx) l.minx = std::min(0, left);
        // Bold's overhang moves the pen on before each glyph's right end.
        if (!positioned && (r.synthesized & TTF_STYLE_BOLD)) x += r.overhang;
        // Covers whichever reaches further, the pen's step or the ink: at x 10, an advance of 8
        // and a maxx of 9 give 19.
        l.maxx = std::max(l.maxx, x + std::max(g.advance, g.maxx));
        l.miny = std::min(l.miny, g.miny + dy);
        l.maxy = std::max(l.maxy, g.maxy + dy);
        if (!positioned) x += g.advance;
        previous = glyph.index;
        first = false;
    }
    return true;
}

// The run's image size: its box 2 x outline wider, as high as the font or
// as its lowest glyph reaches below the ascent (and the outline), and its underline.
void sizeOfRun(const FaceRenderer& r, const Layout& l, int& width, int& height) {
    width = l.maxx - l.minx + 2 * r.look.outline;
    // With a height of 25, an ascent of 20 and a lowest point of -7, the image is 27 rows high.
    height = rowsWithLines(r, std::max(r.height, r.ascent - l.miny + 2 * r.look.outline), 0);
}

}  // namespace

bool measureRun(FaceRenderer& r, const std::vector<RunGlyph>& run, bool positioned, int& width,
                int& height) {
    Layout l;
    // On failure width and height are left as they were. The glyphs rasterised here stay cached
    // for a later renderRun, as far as the cache has room.
    if (!layOut(r, run, positioned, l)) return false;
    sizeOfRun(r, l, width, height);
    return true;
}

SDL_Surface* renderRun(FaceRenderer& r, const std::vector<RunGlyph>& run, bool positioned,
                       std::string& why, std::vector<StrayPixel>* strays) {
    Layout l;
    if (!layOut(r, run, positioned, l)) {
        why = "Couldn't find glyph";
        return nullptr;
    }
    int width = 0, height = 0;
    sizeOfRun(r, l, width, height);
    // An empty run ends here, though measureRun accepts it with width 0.
    if (width <= 0) {
        why = "Text has zero width";
        return nullptr;
    }
    SDL_Surface* image = newImage(r, width, height, why);
    if (image == nullptr) return nullptr;
    Uint8* pixels = static_cast<Uint8*>(image->pixels);
    // Shifts the run so that its leftmost point falls on column 0: a minx of -3 gives 3.
    const int xstart = -l.minx;
    for (size_t i = 0; i < run.size(); ++i) {
        // Fetched anew, since the layout pass may have emptied the cache after making this glyph.
        const GlyphImage& g = rendererGlyph(r, run[i].index, r.look.solid);
        int columns = g.width;
        // Without an outline the bitmap is cut to its box; an outlined bitmap is wider than the
        // box by design and is kept whole.
        if (r.look.outline == 0) columns = std::min(columns, g.maxx - g.minx);
        const int left = xstart + l.x[i] + g.minx;
        // The library writes past a row's ends into the next; kept to the image.
        const int from = std::max(0, -left), to = std::min(columns, image->w - left);
        for (int row = 0; row < g.rows; ++row) {
            const int y = row + l.top[i];
            if (y < 0 || y >= image->h) continue;
            const Uint8* src = g.pixels.data() + static_cast<size_t>(row) * g.pitch;
            Uint8* dst = pixels + static_cast<ptrdiff_t>(y) * image->pitch + left;
            // Combined by OR, so that overlapping neighbours do not erase each other; the result
            // stays within the 256 entries.
            for (int col = from; col < to; ++col) dst[col] |= src[col];
            if (strays == nullptr) continue;
            // Collects the inked pixels that fell outside the image's sides, with their column as
            // it would have been: negative on the left, the width or more on the right. Rows above
            // or below the image were skipped before this.
            for (int col = 0; col < columns; ++col)
                if ((col < from || col >= to) && src[col] != 0) strays->push_back({y, left + col});
        }
    }
    // Drawn after the glyphs, so the lines overwrite their ink.
    drawLines(r, image, 0);
    return image;
}

// Uses no layout: the image is the glyph's own bitmap, with neither bearing nor advance, made
// taller only where an underline needs it.
SDL_Surface* renderGlyphAlone(FaceRenderer& r, FT_UInt index, std::string& why) {
    const GlyphImage& g = rendererGlyph(r, index, r.look.solid);
    if (!g.loaded) {
        why = "Couldn't find glyph";
        return nullptr;
    }
    const int width = g.width;
    // The glyph's top as its box has it (a bitmap face's images stand at row 0).
    const int top = r.ascent - g.maxy;
    SDL_Surface* image = newImage(r, width, rowsWithLines(r, g.rows, top), why);
    if (image == nullptr) return nullptr;
    // Row by row, because SDL may pad its rows while the glyph's are packed.
    for (int row = 0; row < g.rows; ++row)
        std::memcpy(static_cast<Uint8*>(image->pixels) + row * image->pitch,
                    g.pixels.data() + static_cast<size_t>(row) * g.pitch, width);
    // With an ascent of 20 and maxy 12, top is 8, so an underline at row 22 of the line lands on
    // row 14 here.
    drawLines(r, image, top);
    return image;
}
