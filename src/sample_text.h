#pragma once

#include "options.h"
#include "text_encoding.h"

#include <SDL.h>
#include <SDL_ttf.h>

constexpr const char* kDefaultSampleText = "The quick brown fox jumped over the lazy dog";

// textArg, or the default sentence.
const char* sampleTextFor(const PreviewOptions& options);

// The rectangle that centres an image on the screen, x and y truncated toward zero.
SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH);

// Renders the sample text, draws it centred, prints the report line and
// returns the stamp. Ends the run on failure (status 2, or 1 for the text).
SDL_Surface* renderSampleText(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen);
