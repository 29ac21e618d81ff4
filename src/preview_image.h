#pragma once

#include "options.h"

#include <SDL_ttf.h>

// Composes the first frame a preview's window would show (palette, background,
// caption, the centred text) in an 8-bit surface of its own, prints the report
// line and writes the frame to options.outputPath, as an indexed PNG or as SDL
// writes a BMP, replaced whole or not at all. Ends the run on what refuses a
// preview; returns the run's status: 0 when written, 2 otherwise.
int writePreviewImage(TTF_Font* font, const PreviewOptions& options);

// An 8-bit frame of width x height for -o, held by the run; when it cannot
// be made, says the file was not written and ends the run with status 2.
SDL_Surface* createImageFrame(const PreviewOptions& options, int width, int height);

// Writes frame to options.outputPath in its format, the report line flushed
// first (a lost one leaves no file); 0 when written, 2 otherwise.
int writeImageFrame(SDL_Surface* frame, const PreviewOptions& options);
