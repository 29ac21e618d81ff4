#pragma once

#include "options.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// Point sizes the font library can take without its size arithmetic wrapping.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 65535;

// The library computes size * 64 in an int and reads outside a bitmap font's
// size table for negative sizes, so no other size may reach it.
constexpr bool pointSizeLoads(int size) { return size >= kMinPointSize && size <= kMaxPointSize; }

// Ends the run with status 2 and the open's message when the run's point size
// is one the library cannot take; before anything is drawn.
void requireLoadablePointSize(const PreviewOptions& options);

// The largest font file mapped into memory; a larger one the library reads itself.
constexpr long long kMaxFontFileInMemory = 1LL << 30;

// Maps the font file into the run's memory, once, where it is a regular file
// that can be mapped whole; the fonts then open from there. Otherwise nothing.
// A file cut short while mapped ends the run with status 2 and a line saying so.
void readFontFile(const char* path);

// One face at size: from the run's mapping of the file where path is the file
// mapped, else from the file; null on failure, with the library's text. Never an index the
// library would read as a named instance of a variable font, but the named
// instance asked for (from 1; 0 for none), which FreeType reads from the index's upper bits.
TTF_Font* openFontFace(const char* path, int size, long index, int instance = 0);

// Opens the font and applies style, outline, kerning and hinting; on failure
// reports and ends the run with status 2.
TTF_Font* openConfiguredFont(const PreviewOptions& options);
// The same for a font the run keeps of its own (-compare's b): not the run's font.
TTF_Font* openFontAsConfigured(const PreviewOptions& options);

// The run's style, outline, kerning and hinting, applied to font.
void applyFontOptions(TTF_Font* font, const PreviewOptions& options);

// "<family> <style>" of font, each as one line of plain text.
std::string faceName(TTF_Font* font);

// Starts FreeType and opens the run's face with it, from the run's mapping of the
// file where there is one; each a run resource the moment it is held. Returns
// 0, else FT_Init_FreeType's error (started then false) or the face's.
FT_Error openFreeTypeFace(const PreviewOptions& options, bool& started);

// openFreeTypeFace, ending the run with status 2 and a line saying so when
// FreeType does not start or refuses the face; for the runs that need its facts.
FT_Face requireFreeTypeFace(const PreviewOptions& options);

// Whether an outline run needs FreeType's look at its strokes: a shaded text's
// anti-aliased rasterizer is the one that refuses them (the solid text's does
// not: measured over sizes 1 to 200 and outlines up to 2000).
bool checksStrokes(const PreviewOptions& options);

// The font library's own text for a glyph it fails to render.
constexpr const char* kGlyphNotRendered = "Couldn't find glyph";

// Opens FreeType's face for checksStrokes runs; without it (FreeType refusing
// the face) nothing is refused and the library has its own say.
void openStrokeCheck(const PreviewOptions& options);

// False when the font library would fail to draw some character of the
// zero-terminated units with the run's outline (see strokedGlyphDraws); true
// without the stroke check.
bool outlinedTextDraws(const Uint16* units, const PreviewOptions& options);
