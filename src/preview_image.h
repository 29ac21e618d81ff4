#pragma once

#include "options.h"

#include <SDL_ttf.h>

// Composes the first frame a preview's window would show (palette, background,
// caption, the centred text) in an 8-bit surface of its own, prints the report
// line and writes the frame to options.outputPath, as an indexed PNG or as SDL
// writes a BMP, replaced whole or not at all. Ends the run on what refuses a
// preview; returns the run's status: 0 when written, 2 otherwise.
int writePreviewImage(TTF_Font* font, const PreviewOptions& options);
