/*
 * Shapes text with HarfBuzz on a FreeType face, either into placed glyphs for drawing or into a
 * printable run. Both entry points build a font with fontOf and a buffer with bufferOf, shape the
 * one with the other, copy the result out and then destroy both.
 */
#include "shaping.h"

#include <hb-ft.h>
#include <hb.h>

#include <cstring>

namespace {

// A buffer of the text's characters (clusters count them, as hb-shape's
// do), with its segment's script, direction and language.
hb_buffer_t* bufferOf(const std::vector<char32_t>& codes, const char* script) {
    std::vector<uint32_t> text(codes.begin(), codes.end());
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, text.data(), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    // The first four characters name the script and whatever follows the fifth is the language:
    // "arab:ar" gives arab and ar, "deva" sets no language.
    if (script != nullptr) {
        const hb_script_t named = hb_script_from_string(script, 4);
        hb_buffer_set_script(buffer, named);
        hb_buffer_set_direction(buffer, hb_script_get_horizontal_direction(named));
        if (std::strlen(script) > 5)
            hb_buffer_set_language(buffer, hb_language_from_string(script + 5, -1));
    }
    // Fills in just the properties still unset, so it has to follow the explicit ones.
    hb_buffer_guess_segment_properties(buffer);
    return buffer;
}

// HarfBuzz's font on face: its Unicode map the fullest the face has.
hb_font_t* fontOf(FT_Face face, FT_Int32 loadFlags) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The font takes its own reference on the face, which hb_font_destroy gives back.
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(font, loadFlags);
    return font;
}

}  // namespace

std::vector<RunGlyph> shapedGlyphs(FaceRenderer& renderer, const std::vector<char32_t>& codes,
                                   const char* script) {
    hb_font_t* font = fontOf(renderer.face, rendererLoadFlags(renderer));
    hb_buffer_t* buffer = bufferOf(codes, script);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<RunGlyph> run;
    long x = 0, y = 0;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index. Offsets move this glyph alone, advances
        // move the pen: after an advance of 640, an x_offset of -64 places the next glyph at 576.
        run.push_back({info[i].codepoint, x + position[i].x_offset, y + position[i].y_offset});
        x += position[i].x_advance;
        y += position[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return run;
}

std::string shapedRunText(FT_Face face, const std::vector<char32_t>& codes, const char* script) {
    hb_font_t* font = fontOf(face, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    hb_buffer_t* buffer = bufferOf(codes, script);
    hb_shape(font, buffer, nullptr, 0);
    std::string text;
    const unsigned count = hb_buffer_get_length(buffer);
    for (unsigned start = 0; start < count;) {
        char chunk[4096];
        unsigned written = 0;
        const unsigned done = hb_buffer_serialize_glyphs(
            buffer, start, count, chunk, sizeof chunk, &written, font,
            HB_BUFFER_SERIALIZE_FORMAT_TEXT, HB_BUFFER_SERIALIZE_FLAG_NO_POSITIONS);
        // No progress means the next glyph does not fit the chunk; without this the loop would not
        // end.
        if (done == 0) break;
        text.append(chunk, written);
        start += done;
    }
    // Serialized in pieces, each bracketed: joined as one run.
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        // Turns "[a=0][b=1]" into "[a=0|b=1]".
        if (text[i] == ']' && i + 1 < text.size() && text[i + 1] == '[') {
            joined += '|';
            ++i;
            continue;
        }
        joined += text[i];
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return joined.empty() ? "[]" : joined;
}
