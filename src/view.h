#pragma once

// What the views share: their fonts (one held at a time), their small labels
// and caption, and one drawing of a composed frame for the window and the
// image file alike.
#include "composition.h"
#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// The labels' and the caption's size, small and the same in every view.
constexpr int kLabelPointSize = 10;

// Holds image for the run (freed at its end); returns it. Null passes.
SDL_Surface* heldImage(SDL_Surface* image);

// The face at size with the run's style, outline, kerning and hinting, held
// as the run's font; null with the library's text, nothing held.
TTF_Font* openViewFont(const PreviewOptions& options, int size);

// The labels' and the caption's font: the face at kLabelPointSize, without the
// run's styles and outline (its hinting and kerning kept), held as the run's.
TTF_Font* openLabelFont(const PreviewOptions& options);

// Closes the font the run holds.
void closeViewFont();

// UTF-8 words as a label (shaded, or solid with -solid); null when not drawn.
SDL_Surface* renderLabel(TTF_Font* small, const PreviewOptions& options, const std::string& words);

// "<family> <style>, <file name>" in the labels' font, shortened in the
// middle with an ellipsis to fit a frame of width; never cut at the edge.
// Held; null when small is or it cannot be drawn.
SDL_Surface* renderViewCaption(TTF_Font* small, const PreviewOptions& options,
                               const std::string& names, int width);

// An image's size; none for null.
ImageSize sizeOf(const SDL_Surface* image);

struct PlacedImage {
    SDL_Surface* image;
    Place at;
};

// A rectangle filled with one entry of the frame's palette (a grid's shades).
struct PlacedFill {
    SDL_Rect area;
    Uint8 entry;
};

// Draws the frame of width x height: refused beyond what SDL addresses
// (said, with the view's name), written whole with -o, else shown in a
// window no larger than the screen (said when cut) until a key or a close.
// Returns the run's status, or ends the run.
int showView(const PreviewOptions& options, const char* view, int width, int height,
             const std::vector<PlacedFill>& fills, const std::vector<PlacedImage>& images);
