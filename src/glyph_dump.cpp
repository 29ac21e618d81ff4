#include "glyph_dump.h"

#include "file_output.h"
#include "image_encoders.h"
#include "interruption.h"
#include "shutdown.h"
#include "text_layout.h"

std::string glyphFileName(int code) { return "glyph-" + std::to_string(code) + ".bmp"; }

namespace {

int writeGlyphFiles(TTF_Font* font, const PreviewOptions& options) {
    int status = kStatusOk;
    const mode_t mode = creationMode();
    MemoryFile file;  // one buffer for every glyph
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        if (pendingInterruption() != 0) break;
        // A missing character comes back as the font's replacement glyph, so
        // no image means the render itself failed.
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code),
                                                    options.foreground, options.background);
        // The library keeps every glyph it renders until the font is closed
        // (gigabytes for a large size); setting the hinting, even to what it
        // is, empties that cache. Only one glyph is needed at a time.
        TTF_SetFontHinting(font, TTF_GetFontHinting(font));
        // A signal can make the library's reads fail: the interruption is the news.
        if (image == nullptr && pendingInterruption() != 0) break;
        if (image == nullptr) {
            report("Couldn't render glyph %d: %s\n", code, SDL_GetError());
            status = kStatusFailed;
            continue;
        }
        // Some bitmap fonts come out as nothing at the size the library asks for.
        if ((image->w == 0 || image->h == 0) && glyphHasInk(font, static_cast<Uint16>(code))) {
            SDL_FreeSurface(image);
            report("Couldn't render glyph %d: the font library drew an empty image\n", code);
            status = kStatusFailed;
            continue;
        }
        std::string reason;
        const bool encoded = encodeBmp(image, file, reason);
        SDL_FreeSurface(image);
        if (!writeEncodedFile(glyphFileName(code), encoded, reason, file, mode, false))
            status = kStatusFailed;
    }
    return status;
}

}  // namespace

int dumpGlyphs(TTF_Font* font, const PreviewOptions& options) {
    const int status = writeGlyphFiles(font, options);  // its buffer freed before the run may end
    endDumpIfInterrupted();
    return status;
}
