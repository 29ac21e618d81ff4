#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

// Where the font library puts the glyphs of a line. It starts the pen at 0,
// moves the whole line right by the first glyph's -minx when that is negative,
// adds each pair's kerning, writes each glyph at pen + minx, then adds the
// glyph's advance. Nothing stops a glyph from landing left of the image: the
// library then writes before its pixels, or into the row above. It skips the
// rows of a glyph that fall above or below the image, so a glyph all of whose
// rows do, or one without ink, writes nothing wherever it lands.

// One glyph of a line: its metrics and its kerning with the glyph before it
// (0 for the first, or when kerning is off or either glyph is missing).
struct LineGlyph {
    int minX = 0;
    int advance = 0;
    int kerning = 0;
    bool writes = true;  // false when the library writes none of its pixels
};

// The index of the first glyph that writes and starts left of the image's left
// edge; -1 when there is none.
int firstGlyphLeftOfImage(const std::vector<LineGlyph>& line);

// True when every glyph of the line that writes starts at or right of the
// image's left edge.
bool lineStaysInImage(const std::vector<LineGlyph>& line);

// The 16-bit characters the library draws from units (up to the zero unit):
// byte-order marks are not drawn, and each one says whether the units after it
// are to be byte-swapped.
std::vector<Uint16> drawnCharacters(const Uint16* units);

// True when the font library, with the font's present settings, draws every
// character of the zero-terminated units inside its image (never when the
// font's height is not positive). Stops looking at a character whose metrics
// the library cannot give: its render fails too. A character without ink, or
// whose rows all fall outside the image's (and which, drawn alone, leaves the
// image blank), writes nothing and may land anywhere.
bool unitsStayInImage(TTF_Font* font, const Uint16* units);

// True when the font provides the character, the library gives it a box of
// positive width and height, and the font is at least 4 pixels high.
bool glyphHasInk(TTF_Font* font, Uint16 ch);

// True when some character of units has ink.
bool anyGlyphHasInk(TTF_Font* font, const Uint16* units);

// True when every pixel of the image is 0, the renderer's background.
bool imageIsBlank(SDL_Surface* image);
