#pragma once

#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>

// Receives the converted text: 2048 bytes, the mark and terminator included.
using UnicodeBuffer = std::array<Uint16, 1024>;

constexpr const char* kDefaultSampleText = "The quick brown fox jumped over the lazy dog";

// textArg, or the default sentence.
const char* sampleTextFor(const PreviewOptions& options);

// True when text is well-formed UTF-8 that the font library can draw: no
// stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+FFFF.
bool isValidUtf8(const char* text);

// The rectangle that centres an image on the screen, x and y truncated toward zero.
SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH);

// text with its terminator, converted from the locale's encoding to "UTF-16"
// as the converter writes it; on failure prints the perror form, ends with 1.
UnicodeBuffer convertToUnicode(const char* text);

// Renders the sample text, draws it centred, prints the report line and
// returns the stamp. Ends the run on failure (status 2, or 1 for the text).
SDL_Surface* renderSampleText(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen);
