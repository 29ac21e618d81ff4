#pragma once

// A text shaped by HarfBuzz on a FreeType face: its glyphs and where HarfBuzz
// places them, for the renderer to draw; or the run as hb-shape prints it.
#include "glyph_renderer.h"

#include <string>
#include <vector>

// The text's glyphs as HarfBuzz shapes them on the renderer's face at its
// size, hinting and instance, each at its pen position in 26.6 pixels (in
// visual order, left to right). The script, direction and language are
// those script names ("deva", "arab:ar"), or HarfBuzz's guesses without one.
std::vector<RunGlyph> shapedGlyphs(FaceRenderer& renderer, const std::vector<char32_t>& codes,
                                   const char* script);

// The shaped run as `hb-shape --no-positions` prints it: [name=cluster|...],
// the glyphs by their names where the face has them (else gid<index>), each
// cluster the index of its first character in the text.
std::string shapedRunText(FT_Face face, const std::vector<char32_t>& codes, const char* script);
