#pragma once

// The table: every comparison the run makes, in the order printed, one row
// each. font18 is the font the in-process dumps render with.
#include "comparison.h"

#include <SDL_ttf.h>

#include <vector>

std::vector<Comparison> comparisons(bool quick, TTF_Font* font18);
