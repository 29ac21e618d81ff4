#include "font.h"

#include "shutdown.h"

#include <string>

namespace {

void endIfInterrupted(const PreviewOptions& options) {
    if (options.dump)
        endDumpIfInterrupted();
    else
        endPreviewIfInterrupted();
}

// Face 0 through the plain call; another through the call that takes an index,
// never one the library would read as a named instance of a variable font.
TTF_Font* openFace(const char* path, int size, long index) {
    if (index == 0) return TTF_OpenFont(path, size);
    if (index > kMaxFaceIndex) return nullptr;
    return TTF_OpenFontIndex(path, size, index);
}

// How many faces the file holds, as its first face says; 0 when even that one
// cannot be opened (its error then stands for the file's).
long facesIn(const char* path, int size) {
    TTF_Font* first = TTF_OpenFont(path, size);
    if (first == nullptr) return 0;
    const long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    return faces;
}

}  // namespace

TTF_Font* openConfiguredFont(const PreviewOptions& options) {
    const int size = options.pointSize;
    // The library computes size * 64 in an int and reads outside a bitmap
    // font's size table for negative sizes, so such sizes never reach it.
    if (size < kMinPointSize || size > kMaxPointSize) {
        fail(kStatusFailed, "Couldn't load %d pt font from %s: point size must be %d to %d\n", size,
             options.fontPath, kMinPointSize, kMaxPointSize);
    }
    endIfInterrupted(options);
    TTF_Font* font = openFace(options.fontPath, size, options.faceIndex);
    // A signal ends an open that waits (a FIFO nobody writes) or makes it fail.
    endIfInterrupted(options);
    std::string error = font == nullptr ? SDL_GetError() : "";
    if (font == nullptr && options.faceIndex > 0) {
        const long faces = facesIn(options.fontPath, size);
        if (faces > 0 && options.faceIndex >= faces) {
            fail(kStatusFailed,
                 "Couldn't load %d pt font from %s: no face %s (the file holds %ld)\n", size,
                 options.fontPath, options.faceNumber, faces);
        }
        if (faces == 0) error = SDL_GetError();  // the file, not only the face, is unusable
    }
    if (font == nullptr) {
        fail(kStatusFailed, "Couldn't load %d pt font from %s: %s\n", size, options.fontPath,
             error.c_str());
    }
    runResources().font = font;
    TTF_SetFontStyle(font, options.style);
    TTF_SetFontOutline(font, options.outline);
    TTF_SetFontKerning(font, options.kerning);
    TTF_SetFontHinting(font, options.hinting);
    return font;
}
