#pragma once

// What the views share: their fonts (one held at a time), their small labels
// and caption, and one drawing of a composed frame for the window and the
// image file alike.
#include "composition.h"
#include "frame.h"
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
// run's styles and outline (its hinting and kerning kept), held beside the
// run's font; null with the library's text, nothing held.
TTF_Font* openLabelFont(const PreviewOptions& options);

// Closes the run's font, and the labels' font, where held.
void closeViewFont();
void closeLabelFont();

// UTF-8 words as a label (shaded, or solid with -solid); null when not drawn:
// words the drawing guard refuses are left out, said once a run.
SDL_Surface* renderLabel(TTF_Font* small, const PreviewOptions& options, const std::string& words);

// "<family> <style>, <file name>" in the labels' font, shortened in the
// middle with an ellipsis to fit a frame of width; never cut at the edge.
// Held; null when small is or it cannot be drawn.
SDL_Surface* renderViewCaption(TTF_Font* small, const PreviewOptions& options,
                               const std::string& names, int width);

// The height a caption's line takes in the frame, drawn or not.
int captionLineHeight(TTF_Font* small);

// An image's size; none for null.
ImageSize sizeOf(const SDL_Surface* image);

// A view's frame of width x height, its first steps made (the mode, the
// palette, the background); the view adds its fills and images in order.
Frame viewFrame(const char* name, int width, int height);

// Draws the view's frame (shown once drawn) in the window or with -o;
// returns the run's status, or ends the run.
int showView(Frame frame, const PreviewOptions& options);
