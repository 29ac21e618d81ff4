#pragma once

#include "options.h"

#include <SDL_ttf.h>

// Point sizes the font library can take without its size arithmetic wrapping.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 65535;

// Opens the font and applies style, outline, kerning and hinting; on failure
// reports and ends the run with status 2.
TTF_Font* openConfiguredFont(const PreviewOptions& options);
