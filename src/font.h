#pragma once

#include "options.h"

#include <SDL_ttf.h>

// Point sizes the font library can take without its size arithmetic wrapping.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 65535;

// The largest font file read into memory; a larger one the library reads itself.
constexpr long long kMaxFontFileInMemory = 1LL << 30;

// Reads the font file into the run's memory, once, where it is a regular file
// that can be read whole; the fonts then open from there. Otherwise nothing.
void readFontFile(const char* path);

// One face at size: from the run's copy of the file where there is one, else
// from the file; null on failure, with the library's text. Never an index the
// library would read as a named instance of a variable font.
TTF_Font* openFontFace(const char* path, int size, long index);

// Opens the font and applies style, outline, kerning and hinting; on failure
// reports and ends the run with status 2.
TTF_Font* openConfiguredFont(const PreviewOptions& options);
