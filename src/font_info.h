#pragma once

#include "options.h"

#include <SDL_ttf.h>

// Prints the facts of the font, one "key: value" a line: the file's faces,
// the opened face's names and metrics at the run's size, its coverage of
// U+0000..U+FFFF by Unicode block, and which characters of the sample text it
// lacks. Ends the run with status 1 when the text cannot be read; returns the
// run's status: 0, or 2 when standard output cannot be written.
int printFontInfo(TTF_Font* font, const PreviewOptions& options);
