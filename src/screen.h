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

// The rectangle that centres an image on the screen, x and y truncated toward zero.
SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH);

// "Font file: <path>", the whole path however long.
std::string captionText(const char* fontPath);

// "<file name> <size> pt - fontglance": the path's last component, in UTF-8
// from the locale's encoding, with ":<index>" after it for a face other than 0.
std::string windowTitle(const char* fontPath, int pointSize, long faceIndex);

// Titles the window (before its mode, so that it is created with its title)
// and sets the width x height x 8 mode; on a refused mode says so and ends the
// run with status 2.
SDL_Surface* openWindow(const PreviewOptions& options, int width, int height);

// Loads the palette into an 8-bit surface.
void loadPalette(const PreviewOptions& options, SDL_Surface* surface);

// Fills the surface with the background colour.
void fillBackground(const PreviewOptions& options, SDL_Surface* surface);

// Blits image (its part from, where given) at where on target; on failure
// says so (the one message of a failed blit) and returns false.
bool blitReported(SDL_Surface* image, SDL_Rect* where, SDL_Surface* target,
                  SDL_Rect* from = nullptr);
