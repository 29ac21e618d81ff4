#include "font_facts.h"

#include "text_encoding.h"

#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>

namespace {

// value with decimals, written as %.*f writes it.
std::string fixedText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string tagText(FT_ULong tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
    return oneLine(text.c_str());
}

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
    FT_Done_MM_Var(library, variation);
    return axes.empty() ? "none" : axes;
}

// The codes of face's selected map, in code order, from first up to last.
std::vector<char32_t> walk(FT_Face face, char32_t first, char32_t last) {
    std::vector<char32_t> codes;
    if (face->charmap == nullptr) return codes;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= last;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        if (code >= first) codes.push_back(static_cast<char32_t>(code));
    }
    return codes;
}

}  // namespace

std::string revisionText(long fixed) {
    std::string text = fixedText(static_cast<double>(fixed) / 65536.0, 3);
    if (text.back() == '0') text.pop_back();
    return text;
}

std::string axisValueText(long fixed) {
    if (fixed % 65536 == 0) return std::to_string(fixed / 65536);
    std::string text = fixedText(static_cast<double>(fixed) / 65536.0, 3);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

FaceFacts faceFacts(FT_Library library, FT_Face face) {
    FaceFacts facts;
    const char* postscript = FT_Get_Postscript_Name(face);
    facts.postscriptName = postscript != nullptr ? oneLine(postscript) : "none";
    const char* format = FT_Get_Font_Format(face);
    facts.format = format != nullptr ? oneLine(format) : "none";
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    facts.revision = head != nullptr ? revisionText(head->Font_Revision) : "none";
    facts.glyphs = std::to_string(face->num_glyphs);
    facts.unitsPerEm = FT_IS_SCALABLE(face) ? std::to_string(face->units_per_EM) : "none";
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
        facts.bitmapSizes += (i == 0 ? "" : " ") + std::to_string(face->available_sizes[i].height);
    if (facts.bitmapSizes.empty()) facts.bitmapSizes = "none";
    facts.axes = axesText(library, face);
    return facts;
}

std::vector<char32_t> libraryCharacters(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
            (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
            FT_Set_Charmap(face, map);  // on failure the default stays, as it does for the library
            break;
        }
    }
    return walk(face, 0, 0xFFFF);
}

std::vector<char32_t> charactersAboveBmp(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && map->encoding_id == 10) ||
            (map->platform_id == 0 && (map->encoding_id == 4 || map->encoding_id == 6))) {
            if (FT_Set_Charmap(face, map) != 0) return {};
            return walk(face, 0x10000, 0x10FFFF);
        }
    }
    return {};
}
