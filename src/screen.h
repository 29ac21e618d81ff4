#pragma once

#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <string>

using GradientPalette = std::array<SDL_Color, 256>;

// Entry i of each channel: foreground + i * (background - foreground) / 4,
// truncated toward zero and wrapped modulo 256. Entry 4 is the background.
GradientPalette buildGradientPalette(SDL_Color foreground, SDL_Color background);

// "Font file: <path>", the whole path however long.
std::string captionText(const char* fontPath);

// "<file name> <size> pt - fontglance": the path's last component, in UTF-8
// from the locale's encoding, with ":<index>" after it for a face other than 0.
std::string windowTitle(const char* fontPath, int pointSize, long faceIndex);

// Titles the window, sets the 640x480x8 mode, loads the palette, clears to the
// background and draws the caption; on a refused mode reports and ends the run
// with status 2.
SDL_Surface* openPreviewScreen(TTF_Font* font, const PreviewOptions& options);

// Loads the palette into an 8-bit surface and clears it to the background.
void paintBackground(const PreviewOptions& options, SDL_Surface* surface);

// Draws the caption at (4, 4) with the Latin-1 renderer; failures pass silently.
void drawCaption(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen);
