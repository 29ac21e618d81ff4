#pragma once

#include "options.h"

#include <SDL_ttf.h>

#include <string>

// The codes a dump writes, digits to the small z.
constexpr int kFirstGlyphCode = 48;
constexpr int kLastGlyphCode = 122;

std::string glyphFileName(int code);  // "glyph-<code>.bmp"

// Writes each glyph of kFirstGlyphCode..kLastGlyphCode to its file in the
// current directory, each file replaced whole or not at all. Reports each
// glyph that could not be rendered or written and goes on; stops before the
// next glyph once SIGINT, SIGTERM, SIGHUP or SIGQUIT has arrived. Returns the
// run's status: 0 when all were written, 2 otherwise.
int dumpGlyphs(TTF_Font* font, const PreviewOptions& options);
