#pragma once

// What the views share: their fonts (one held at a time), their small labels
// and caption, and one drawing of a composed frame for the window and the
// image file alike.
#include "composition.h"
#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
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

struct PlacedImage {
    SDL_Surface* image;
    Place at;
};

// A rectangle filled with one entry of the frame's palette (a grid's shades).
struct PlacedFill {
    SDL_Rect area;
    Uint8 entry;
};

// An image rendered only as the frame is drawn, then drawn and freed at once,
// so that a view holds its frame and one such image at a time. Where render
// gives none, the fill stands in its place (when it has an area).
struct RenderedImage {
    std::function<SDL_Surface*()> render;  // the image, freed once drawn; null: not drawn
    Place at;
    int centreIn = 0;  // when positive, x is centred in a cell of that width
    PlacedFill otherwise = {{0, 0, 0, 0}, 0};
};

// Ends the run with status 2 when SDL cannot address a frame of width x
// height, saying so with the view's name and the frame's true size.
void refuseOversizedFrame(const char* view, int width, int height);

// Draws the frame of width x height: refused beyond what SDL addresses
// before anything is rendered, written whole with -o, else shown in a
// window no larger than the screen (said when cut) until a key or a close.
// Fills first, then the held images, then the rendered ones in order.
// Returns the run's status, or ends the run.
int showView(const PreviewOptions& options, const char* view, int width, int height,
             const std::vector<PlacedFill>& fills, const std::vector<PlacedImage>& images,
             const std::vector<RenderedImage>& rendered = {});
