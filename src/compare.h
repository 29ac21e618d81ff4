#pragma once

// -compare: two fonts, or two versions of one, side by side: a's text line,
// b's, and where their pixels differ; and on standard output each character
// whose glyph differs, with its count of differing pixels.
#include "options.h"

#include <SDL.h>

// The frame's palette entry of the differing pixels, and its colour.
constexpr Uint8 kDifferenceEntry = 254;
constexpr SDL_Color kDifferenceColour = {230, 0, 60, 0};

// The pixels that differ between two 8-bit images of one palette, each laid
// on one canvas with its baseline (ascent rows from its top) on the other's
// and left edges at column shift apart (b's from a's); the canvas as wide as
// the wider reaches, as tall as the higher ascent and the deeper descent, the
// rest background (entry 0). An image may be null: nothing of it.
long differingPixels(SDL_Surface* a, int ascentA, SDL_Surface* b, int ascentB, int shift = 0);

// The whole run: the frame in a window or with -o, the lines on standard
// output. Returns the run's status, or ends the run.
int runCompare(const PreviewOptions& options);
