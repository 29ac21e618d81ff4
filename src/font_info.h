#pragma once

#include "options.h"

#include <SDL_ttf.h>

#include <vector>

// A key of -info's output; "face <n>" and "block <name>" stand for their lines.
struct InfoKey {
    const char* name;
};

// -info's keys in the order they are printed.
const std::vector<InfoKey>& infoKeys();

// How many faces -info lists for the file font was opened from.
long faceCount(TTF_Font* font);

// The facts of the font as -info prints them (see printFontInfo); opens FreeType's
// reading of the face as a run resource. Ends the run with status 1 when the text
// cannot be read, 2 when FreeType cannot read the face.
std::string fontFactsText(TTF_Font* font, const PreviewOptions& options);

// Prints the facts of the font, one "key: value" a line: the file's faces,
// the opened face's names, FreeType's facts of it, its metrics at the run's
// size, its coverage of every plane by Unicode block, and which characters of
// the sample text it lacks. Ends the run with status 1 when the text cannot be
// read; returns the run's status: 0, or 2 when standard output cannot be written.
int printFontInfo(TTF_Font* font, const PreviewOptions& options);
