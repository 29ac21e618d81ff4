#pragma once

// The preview's frame, the window's and -o's alike.
#include "frame.h"
#include "options.h"

#include <SDL_ttf.h>

// The preview's steps in their order: the 640x480 mode, the palette, the
// background (shown at once in a window), the caption at (4, 4) in the
// Latin-1 renderer (left out where it cannot be drawn), the sample text
// rendered (a refused or failed render ends the run, status 2), the report
// line, the text blitted centred in the target surface's own size, and the
// update; the text is the stamp of the window's clicks.
Frame previewFrame(TTF_Font* font, const PreviewOptions& options);
