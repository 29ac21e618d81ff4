/*
 * Turns a FreeType face into printable facts, lists of character codes and yes-or-no answers about
 * single glyphs. The character lists come from one walk over whichever map is selected on the
 * face, so a map is chosen before the walk starts. The selected map, the active size and the
 * loaded glyph slot are state on the face that these functions change, so the order of calls on
 * one face matters. Glyph copies, strokers and axis descriptions made here are released here,
 * while a face or library passed in stays the caller's.
 */
#include "font_facts.h"

#include "text_encoding.h"

#include FT_FONT_FORMATS_H
#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_STROKER_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <SDL.h>

#include <cstdio>

namespace {

// value with decimals, written as %.*f writes it.
std::string fixedText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// The first letter sits in the highest byte, so the shift runs from 24 down to 0: 0x77676874 gives
// 0x77, 0x67, 0x68, 0x74, which is "wght".
std::string tagText(FT_ULong tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
    return oneLine(text.c_str());
}

namespace {

// Joins the axes as "wght 100 400 900, wdth 75 100 125". A face without variations, a failed read
// and an empty axis list all come out as "none".
std::string axesText(FT_Library library, FT_Face face) {
    if (!FT_HAS_MULTIPLE_MASTERS(face)) return "none";
    FT_MM_Var* variation = nullptr;
    if (FT_Get_MM_Var(face, &variation) != 0 || variation == nullptr) return "none";
    std::string axes;
    for (FT_UInt i = 0; i < variation->num_axis; ++i) {
        const FT_Var_Axis& axis = variation->axis[i];
        axes += (axes.empty() ? "" : ", ") + tagText(axis.tag) + " " + axisValueText(axis.minimum) +
                " " + axisValueText(axis.def) + " " + axisValueText(axis.maximum);
    }
    // FreeType allocated the description, so it goes back through the same library, and only after
    // the last axis has been read.
    FT_Done_MM_Var(library, variation);
    return axes.empty() ? "none" : axes;
}

// The codes of face's selected map, in code order, from first up to last.
std::vector<char32_t> walk(FT_Face face, char32_t first, char32_t last) {
    // Glyph index 0 is FreeType's sign that the map has no further code, so it ends the loop. Code
    // 0 needs FT_Get_First_Char, because first - 1 would wrap around in an unsigned type.
    std::vector<char32_t> codes;
    if (face->charmap == nullptr) return codes;
    FT_UInt glyph = 0;
    // From first on: a walk of the planes above U+FFFF passes over the 16-bit
    // codes (tens of thousands in a CJK face) without a step each.
    for (FT_ULong code = first == 0 ? FT_Get_First_Char(face, &glyph)
                                    : FT_Get_Next_Char(face, first - 1, &glyph);
         glyph != 0 && code <= last; code = FT_Get_Next_Char(face, code, &glyph)) {
        if (code >= first) codes.push_back(static_cast<char32_t>(code));
    }
    return codes;
}

}  // namespace

namespace {

// A name record's text: UTF-16BE from Unicode and Windows records, bytes
// read as Latin-1 from others; as one line of plain text.
std::string nameText(const FT_SfntName& name) {
    std::string text;
    const bool wide =
        name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE;
    if (wide) {
        // The record's string is counted in bytes and has no terminator. Each pair is joined high
        // byte first, so 0x00 0x41 becomes 0x0041, and an odd last byte is dropped by the i + 1
        // test.
        std::vector<Uint16> units;
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
            units.push_back(static_cast<Uint16>((name.string[i] << 8) | name.string[i + 1]));
        for (const char32_t code : codePointsOfUnits(units)) text += utf8Of(code);
    } else {
        for (FT_UInt i = 0; i < name.string_len; ++i) text += utf8Of(name.string[i]);
    }
    return oneLine(text.c_str());
}

std::string nameWithId(FT_Face face, FT_UInt id) {
    // Holds the fallback while the loop goes on looking for a Windows record in language 0x409,
    // which wins at once wherever it stands. A record whose text is empty does not fill the
    // fallback, so a later one still can. With no record of the id the result is empty.
    std::string first;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == 0x409)
            return nameText(name);
        if (first.empty()) first = nameText(name);
    }
    return first;
}

}  // namespace

// An instance whose name is not found still adds an empty string, so position i in the result
// stays instance i of the face.
std::vector<std::string> namedInstances(FT_Library library, FT_Face face) {
    std::vector<std::string> names;
    FT_MM_Var* variation = nullptr;
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variation) != 0) return names;
    for (FT_UInt i = 0; i < variation->num_namedstyles; ++i)
        names.push_back(nameWithId(face, variation->namedstyle[i].strid));
    FT_Done_MM_Var(library, variation);
    return names;
}

std::string revisionText(long fixed) {
    std::string text = fixedText(static_cast<double>(fixed) / 65536.0, 3);
    // Drops one zero at most, unlike axisValueText: 65536 gives "1.000" and then "1.00".
    if (text.back() == '0') text.pop_back();
    return text;
}

std::string axisValueText(long fixed) {
    // Whole values skip the floating-point path: 26214400 is 400 * 65536 and gives "400".
    // Otherwise 4096000 gives "62.500", which is trimmed to "62.5".
    if (fixed % 65536 == 0) return std::to_string(fixed / 65536);
    std::string text = fixedText(static_cast<double>(fixed) / 65536.0, 3);
    while (text.back() == '0') text.pop_back();
    // A fraction too small for three decimals loses all its zeros: 1 gives "0.000", then "0.", and
    // without this step the point would be left hanging.
    if (text.back() == '.') text.pop_back();
    return text;
}

FaceFacts faceFacts(FT_Library library, FT_Face face) {
    FaceFacts facts;
    const char* postscript = FT_Get_Postscript_Name(face);
    facts.postscriptName = postscript != nullptr ? oneLine(postscript) : "none";
    const char* format = FT_Get_Font_Format(face);
    facts.format = format != nullptr ? oneLine(format) : "none";
    // FreeType returns null here for a face without this table, such as one that is not in an SFNT
    // container. The table belongs to the face and is not freed.
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    facts.revision = head != nullptr ? revisionText(head->Font_Revision) : "none";
    facts.glyphs = std::to_string(face->num_glyphs);
    facts.unitsPerEm = FT_IS_SCALABLE(face) ? std::to_string(face->units_per_EM) : "none";
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        facts.bitmapSizes += (i == 0 ? "" : " ") + std::to_string(strike.height);
        // 26.6 fixed point, rounded to the nearest whole pixel.
        facts.bitmapPpem += (i == 0 ? "" : " ") + std::to_string((strike.y_ppem + 32) >> 6);
    }
    if (facts.bitmapSizes.empty()) facts.bitmapSizes = "none";
    if (facts.bitmapPpem.empty()) facts.bitmapPpem = "none";
    facts.axes = axesText(library, face);
    return facts;
}

void selectLibraryMap(FT_Face face) {
    // The first map that fits wins, in the order the face lists them, with no ranking between the
    // kinds. When none fits, the selection is not touched.
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
            (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
            FT_Set_Charmap(face, map);  // on failure the default stays, as it does for the library
            return;
        }
    }
}

bool glyphHoldsInk(FT_Face face, char32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the missing-glyph shape, whose box would otherwise count as ink for a code the
    // map lacks.
    if (index == 0) return false;
    if (FT_IS_SCALABLE(face)) {
        // Unscaled and unhinted: the contours as the font stores them.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0)
            return false;
        const FT_GlyphSlot g = face->glyph;
        return g->format == FT_GLYPH_FORMAT_OUTLINE && g->outline.n_contours > 0;
    }
    // A bitmap face has to have a strike selected before a glyph can load, so this leaves strike 0
    // as the face's active size.
    if (face->num_fixed_sizes == 0 || FT_Select_Size(face, 0) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    for (unsigned row = 0; row < b.rows; ++row) {
        const unsigned char* bytes = b.buffer + static_cast<long>(row) * b.pitch;
        // Mono bitmaps pack eight pixels to a byte, so a width of 10 takes (10 + 7) / 8 = 2 bytes.
        const unsigned length = b.pixel_mode == FT_PIXEL_MODE_MONO ? (b.width + 7) / 8 : b.width;
        for (unsigned i = 0; i < length; ++i)
            if (bytes[i] != 0) return true;
    }
    return false;
}

std::vector<char32_t> libraryCharacters(FT_Face face) {
    selectLibraryMap(face);
    return walk(face, 0, 0xFFFF);
}

namespace {

// Takes the rasterizer's spans and drops them, since only its error code is wanted.
void noSpans(int, int, const FT_Span*, void*) {}

// The cases are SDL_ttf's hinting values for light, mono and none; normal and anything else fall
// to FreeType's default.
FT_Int32 loadFlags(int hinting) {
    switch (hinting) {
        case 1: return FT_LOAD_TARGET_LIGHT;
        case 2: return FT_LOAD_TARGET_MONO;
        case 3: return FT_LOAD_NO_HINTING;
        default: return FT_LOAD_DEFAULT;
    }
}

// The library's shear for italics: x moves by 0.207 of y.
constexpr FT_Fixed kItalicShear = 13565;

}  // namespace

bool strokedGlyphDraws(FT_Library library, FT_Face face, char32_t code, const StrokeLook& look) {
    // FreeType takes sizes in 64ths of a point, so 20 becomes 1280, and a resolution of 0 means 72
    // dpi, where a point is a pixel. The new size stays set on the face.
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, look.pointSize * 64, 0, 0) != 0 ||
        FT_Load_Glyph(face, FT_Get_Char_Index(face, code), loadFlags(look.hinting)) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return true;
    FT_Glyph glyph = nullptr;
    // Works on a copy, so the shear and stroke below leave the face's own glyph slot as it was
    // loaded.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return true;
    FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    if (look.italic) {
        // Sheared before stroking, so the stroke keeps an even width around the slanted shape. A
        // point at y = 640 moves right by about 132.
        FT_Matrix shear = {0x10000, kItalicShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library, &stroker) != 0) {
        FT_Done_Glyph(glyph);
        return true;
    }
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(look.outline) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // The last argument lets FreeType destroy the unstroked glyph once the stroke succeeds; on
    // failure the pointer keeps the old glyph. Either way there is exactly one glyph left to free
    // below.
    const FT_Error stroked = FT_Glyph_Stroke(&glyph, stroker, 1);
    FT_Stroker_Done(stroker);
    FT_Error drawn = 0;
    if (stroked == 0) {
        // Fetched afresh, because the earlier outline reference pointed into the glyph the stroke
        // replaced.
        FT_Outline& stroke = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_Raster_Params params = {};
        params.source = &stroke;
        // Direct mode sends spans to the callback instead of filling a bitmap, so no target has to
        // be allocated however wide the stroke is.
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
        params.gray_spans = noSpans;
        drawn = FT_Outline_Render(library, &stroke, &params);
    }
    FT_Done_Glyph(glyph);
    return drawn == 0;  // a stroke that fails is left to the library's own verdict
}

std::vector<char32_t> charactersAboveBmp(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && map->encoding_id == 10) ||
            (map->platform_id == 0 && (map->encoding_id == 4 || map->encoding_id == 6))) {
            // Only the first full map is tried. It stays selected afterwards, so lookups meant for
            // the library's map need selectLibraryMap again.
            if (FT_Set_Charmap(face, map) != 0) return {};
            return walk(face, 0x10000, 0x10FFFF);
        }
    }
    return {};
}

std::vector<char32_t> everyCharacter(FT_Face face) {
    selectLibraryMap(face);
    std::vector<char32_t> codes = libraryCharacters(face);
    const std::vector<char32_t> above = charactersAboveBmp(face);
    // The first list ends at U+FFFF and the second starts at U+10000, so appending keeps code
    // order without sorting or duplicates.
    codes.insert(codes.end(), above.begin(), above.end());
    return codes;
}

bool glyphHoldsInkInAnyPlane(FT_Face face, char32_t code) {
    if (code <= 0xFFFF) return glyphHoldsInk(face, code);
    // The library's map may be a 16-bit one that cannot hold this code, so FreeType's own Unicode
    // choice serves for the lookup.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const bool ink = glyphHoldsInk(face, code);
    selectLibraryMap(face);
    return ink;
}

// The face lives only while use runs, so use must not keep it. When the face does not open, use is
// not called.
int withOwnFace(const char* path, long index, const std::function<void(FT_Face)>& use) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return -1;
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library, path, index, &face);
    if (error == 0) {
        use(face);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return error;
}
