#pragma once

#include "composition.h"
#include "frame.h"
#include "options.h"
#include "text_encoding.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

constexpr const char* kDefaultSampleText = "The quick brown fox jumped over the lazy dog";

// textArg, or the default sentence.
const char* sampleTextFor(const PreviewOptions& options);

// The sample text as the font library will read it, zero-terminated (see
// readText in the unit); ends the run with status 1 when it cannot be read.
std::vector<Uint16> sampleTextUnits(const PreviewOptions& options);

// The text's characters as a preview reads them, but as code points of every
// plane: a surrogate pair is one character, and -utf8 takes four-byte
// sequences, which a preview refuses. Ends the run with status 1 when the text
// cannot be read.
std::vector<char32_t> sampleTextCharacters(const PreviewOptions& options);

// -autotext's text of the face: autoText of provided (sorted codes), of
// characters whose glyphs hold ink in any plane.
std::vector<char32_t> faceOwnText(FT_Face face, const std::vector<char32_t>& provided);

// -autotext: keeps the text where the face has every character of it, else
// makes the face's own (see autoText) the run's text, read as UTF-8; a face
// FreeType cannot read, or one without a letter, keeps the text.
void chooseAutoText(PreviewOptions& options);

// Ends the run as a failed render (status 2) when the library would fail to
// draw the text's outline, before anything is drawn: it would first build the
// stroked glyphs of the caption, gigabytes and tens of seconds for wide ones.
void refuseUndrawableOutline(TTF_Font* font, const PreviewOptions& options);

// The one choice of solid or shaded: text in the encoding given (units for
// Unicode) as the library renders it with the run's colours; null with its text.
SDL_Surface* renderLine(TTF_Font* font, const PreviewOptions& options, TextEncoding encoding,
                        const char* text, const Uint16* units);

// The sample text's image as a preview renders it at font, or none with why
// not: the drawing guard's words, the stroke check's, the library's text, or
// that it drew an empty image (its glyphs having ink). Ends the run with
// status 1 when the text cannot be read.
Rendered renderTextImage(TTF_Font* font, const PreviewOptions& options);

// The size renderTextImage's image would have (the library's own measure of
// the text), judged without rendering; none with why where the text is
// refused before a render or cannot be measured. Ends the run with status 1
// when the text cannot be read.
ImageSize measureTextImage(TTF_Font* font, const PreviewOptions& options, std::string& why);
