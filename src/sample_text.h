#pragma once

#include "composition.h"
#include "options.h"
#include "text_encoding.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

constexpr const char* kDefaultSampleText = "The quick brown fox jumped over the lazy dog";

// textArg, or the default sentence.
const char* sampleTextFor(const PreviewOptions& options);

// The rectangle that centres an image on the screen, x and y truncated toward zero.
SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH);

// The sample text as the font library will read it, zero-terminated (see
// readText in the unit); ends the run with status 1 when it cannot be read.
std::vector<Uint16> sampleTextUnits(const PreviewOptions& options);

// The text's characters as a preview reads them, but as code points of every
// plane: a surrogate pair is one character, and -utf8 takes four-byte
// sequences, which a preview refuses. Ends the run with status 1 when the text
// cannot be read.
std::vector<char32_t> sampleTextCharacters(const PreviewOptions& options);

// -autotext: keeps the text where the face has every character of it, else
// makes the face's own (see autoText) the run's text, read as UTF-8; a face
// FreeType cannot read, or one without a letter, keeps the text.
void chooseAutoText(PreviewOptions& options);

// Ends the run as a failed render (status 2) when the library would fail to
// draw the text's outline, before anything is drawn: it would first build the
// stroked glyphs of the caption, gigabytes and tens of seconds for wide ones.
void refuseUndrawableOutline(TTF_Font* font, const PreviewOptions& options);

// Renders the sample text as a preview does, refusing what a preview refuses,
// and prints the report line. The image is held as the stamp from now on.
SDL_Surface* renderReportedText(TTF_Font* font, const PreviewOptions& options);

// The sample text's image as a preview renders it at font, or null with why
// not (the drawing guard's words, the library's text, or that it drew an
// empty image); the caller frees it. Ends the run with status 1 when the text
// cannot be read.
SDL_Surface* renderTextImage(TTF_Font* font, const PreviewOptions& options, std::string& why);

// The size renderTextImage's image would have (the library's own measure of
// the text), judged without rendering; none with why where the text is
// refused before a render or cannot be measured. Ends the run with status 1
// when the text cannot be read.
ImageSize measureTextImage(TTF_Font* font, const PreviewOptions& options, std::string& why);

// Draws the image centred and opaque on target; a failed blit ends the run
// with status 2.
void drawCentred(SDL_Surface* image, SDL_Surface* target);

// Renders the sample text, draws it centred, prints the report line and
// returns the stamp. Ends the run on failure (status 2, or 1 for the text).
SDL_Surface* renderSampleText(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen);
