#pragma once

// A frame as a list of draw steps, and the one drawing that carries them out,
// in order, against a window or an image file: the preview and every view
// describe their frames so, and none draws its own way.
#include "composition.h"
#include "options.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

// A rendered image, or why there is none.
struct Rendered {
    SDL_Surface* image = nullptr;
    std::string why;
};

// A rectangle filled with one entry of the frame's palette (a grid's shades).
struct PlacedFill {
    SDL_Rect area;
    Uint8 entry;
};

// Where an image goes: at a place, centred in a cell of cellWidth from
// there, or centred in the target surface's own size.
enum class Placing { At, CentredInCell, CentredInTarget };

// What a failed render or blit does: nothing, said or drawn (the preview's
// caption); the step's fill in the image's place, a failed blit ending the
// run (a view's image); the run ended (that the text could not be rendered
// and why, or the blit's message), status 2 (the preview's text).
enum class OnFailure { PassSilently, Fill, EndRun };

struct DrawStep {
    enum class Kind {
        Mode,        // the window (titled), or -o's image, of the frame's size
        Palette,     // the gradient from the foreground to the background
        Background,  // the whole target in the background colour
        Fill,        // fill
        Image,       // render, then (reportFontHeight) the report line, then the blit
        Update       // the window's whole area shown; nothing for a file
    };
    Kind kind = Kind::Update;
    PlacedFill fill = {{0, 0, 0, 0}, 0};  // Fill; an Image's stand-in with OnFailure::Fill
    std::function<Rendered()> render;     // Image: the image, freed once drawn
    // Or rendered with a font of its own, on a worker thread ahead of the
    // drawing where the frame has workers (their queues bounded in bytes).
    std::function<Rendered(TTF_Font*)> renderWith;
    Place at;
    Placing placing = Placing::At;
    int cellWidth = 0;  // CentredInCell
    OnFailure onFailure = OnFailure::Fill;
    bool stamp = false;         // the preview's text: kept as the stamp of its clicks
    int reportFontHeight = -1;  // 0 or more: print the report line with the image's height
};

// The steps, made as a description reads.
DrawStep modeStep();
DrawStep paletteStep();
DrawStep backgroundStep();
DrawStep fillStep(const PlacedFill& fill);
DrawStep updateStep();
// An image rendered as its step comes; where render gives none, fill stands
// in its place (when it has an area).
DrawStep renderedImageStep(std::function<Rendered()> render, Place at,
                           const PlacedFill& otherwise = {{0, 0, 0, 0}, 0});

struct Frame {
    const char* name = "preview";  // the refusal of a frame too large names it
    int width = 0;
    int height = 0;
    // A view: refused before any step when SDL cannot address it, its window
    // cut to the screen (said), its images drawn in the frame's own palette,
    // a signal between two images ending it; otherwise the preview.
    bool view = false;
    std::vector<DrawStep> steps;
    // The fonts of the workers that render the renderWith images, one each;
    // without two or more, ownFont renders them as their steps come.
    std::vector<TTF_Font*> workerFonts;
    TTF_Font* ownFont = nullptr;
    // A view's palette entry of a colour of its own (a comparison's
    // differing pixels) in place of the gradient's; none where negative.
    int ownEntry = -1;
    SDL_Color ownColour = {0, 0, 0, 0};
};

// Ends the run with status 2 when SDL cannot address a frame of width x
// height, saying so with the frame's name and its true size.
void refuseOversizedFrame(const char* name, int width, int height);

// Carries out the frame's steps against a window (until a key or a close,
// the stamp stamped at each click) or, with -o, an image file written whole.
// Returns the run's status, or ends the run.
int drawFrame(const Frame& frame, const PreviewOptions& options);
