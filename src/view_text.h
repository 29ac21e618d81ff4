#pragma once

// A view's text and cells drawn by the font library where it can draw them
// as the run asks, and by the FreeType renderer beyond: characters above
// U+FFFF, a shaped text, a variable instance, a glyph by index. The library's
// pixels stay the library's; the renderer gives the same where both can.
#include "frame.h"
#include "glyph_renderer.h"
#include "options.h"

#include <SDL_ttf.h>

#include <string>
#include <vector>

// One axis of a variable face: its tag and range, in 16.16.
struct AxisRange {
    unsigned long tag = 0;
    long minimum = 0, byDefault = 0, maximum = 0;
};

// The design coordinates of every axis of the face for -var's settings, the
// others at their defaults; none with the line that refuses them (a tag the
// face lacks, a value beyond its axis, a face without axes).
std::vector<long> instanceCoordinates(const std::vector<AxisRange>& axes,
                                      const std::vector<AxisSetting>& settings, std::string& why);

// -var read against the face: ends the run with status 2 and instanceCoordinates'
// line where the face cannot take it. Nothing without -var.
void requireInstance(const PreviewOptions& options);

// -var read against face, for one face of many (a sheet's): its coordinates,
// or none with the line that refuses them.
std::vector<long> instanceOf(FT_Face face, const PreviewOptions& options, std::string& why);

// The design coordinates of the face's named instance (from 1), every axis;
// none where it has no such instance.
std::vector<long> namedCoordinates(FT_Face face, int instance);

// The instance the renderer draws from now on (none: the default).
void useInstance(const std::vector<long>& coordinates);

// Whether the font library draws the run's text as the run asks: not shaped,
// no instance, no character above U+FFFF (which it would draw as two).
bool libraryDrawsText(const PreviewOptions& options);

// The look the run asks of the renderer: its size, style, outline, hinting,
// kerning, solid or shaded, colours; the default instance.
RenderLook renderLookOf(const PreviewOptions& options);

// The renderer at the run's point size, style and instance, with the run's
// face; null with why where FreeType cannot open it. Kept until the next
// size asked for, or the end of the run.
FaceRenderer* viewRenderer(const PreviewOptions& options, std::string& why);

// The sample text's image at the run's point size as a view draws it (see
// renderTextImage), and its size, measured without a render.
Rendered renderViewText(TTF_Font* font, const PreviewOptions& options);
ImageSize measureViewText(TTF_Font* font, const PreviewOptions& options, std::string& why);
