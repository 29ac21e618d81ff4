#pragma once

// What the views share: their fonts (one held at a time), their lettering
// (caption, labels and headings) and the start of their frames.
#include "composition.h"
#include "frame.h"
#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// The labels' and the caption's size, small and the same in every view.
constexpr int kLabelPointSize = 10;

// The face at size with the run's style, outline, kerning and hinting, held
// as the run's font; null with the library's text, nothing held.
TTF_Font* openViewFont(const PreviewOptions& options, int size);

// Closes the run's font, where held.
void closeViewFont();

// The lettering of a view's caption, labels and headings: the interface font
// at kLabelPointSize where fontconfig matches one and the library opens it,
// and the face at that size, without the run's styles and outline (its
// hinting and kerning kept), for words the interface font lacks a character
// of. Both held beside the run's font; closed together.
void openLettering(const PreviewOptions& options);
void closeLettering();

// UTF-8 words as a label (shaded, or solid with -solid) in the lettering's
// font for them; null when not drawn: where neither font opened, or the
// drawing guard refuses them (left out, said once a run).
SDL_Surface* renderLabel(const PreviewOptions& options, const std::string& words);

// The size renderLabel's image of words would have, by the library's measure;
// none where no font letters them or it cannot measure them.
ImageSize measureLabel(const std::string& words);

// A label rendered only as its step comes, at a place or centred in a cell
// of cellWidth from there (when positive); left out where it is not drawn.
DrawStep labelStep(const PreviewOptions& options, std::string words, Place at, int cellWidth = 0);

// "<family> <style>, <file name>", shortened in the middle with an ellipsis
// to fit a frame of width as the label that letters it; never cut at the edge.
std::string viewCaption(const PreviewOptions& options, const std::string& names, int width);

// The height a caption's line takes in the frame, drawn or not.
int captionLineHeight();

// The caption's size in the frame: as measured, else a line's room.
ImageSize captionSize(const std::string& caption);

// An image's size; none for null.
ImageSize sizeOf(const SDL_Surface* image);

// A view's frame of width x height, its first steps made (the mode, the
// palette, the background); the view adds its fills and images in order.
Frame viewFrame(const char* name, int width, int height);

// Draws the view's frame (shown once drawn) in the window or with -o;
// returns the run's status, or ends the run.
int showView(Frame frame, const PreviewOptions& options);
