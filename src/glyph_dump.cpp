#include "glyph_dump.h"

#include "shutdown.h"

#include <cstdio>

std::string glyphFileName(int code) { return "glyph-" + std::to_string(code) + ".bmp"; }

namespace {

// SDL_SaveBMP split in two, so that a stream that cannot be opened is seen.
bool writeGlyph(SDL_Surface* image, const std::string& name) {
    SDL_RWops* stream = SDL_RWFromFile(name.c_str(), "wb");
    if (stream == nullptr) return false;
    return SDL_SaveBMP_RW(image, stream, 1) == 0;  // closes the stream either way
}

}  // namespace

int dumpGlyphs(TTF_Font* font, const PreviewOptions& options) {
    int status = kStatusOk;
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code),
                                                    options.foreground, options.background);
        if (image == nullptr) continue;  // nothing to write for this code
        const std::string name = glyphFileName(code);
        if (!writeGlyph(image, name)) {
            std::fprintf(stderr, "Couldn't write %s: %s\n", name.c_str(), SDL_GetError());
            status = kStatusLibrary;
        }
        SDL_FreeSurface(image);
    }
    return status;
}
