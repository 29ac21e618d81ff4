#include "font.h"

#include "interruption.h"
#include "shutdown.h"

#include <climits>
#include <cstdio>

namespace {

void endIfInterrupted(const PreviewOptions& options) {
    if (options.dump)
        endDumpIfInterrupted();
    else
        endPreviewIfInterrupted();
}

}  // namespace

int pointSizeFor(const PreviewOptions& options) {
    constexpr int kDefaultPointSize = 18;
    if (options.sizeArg == nullptr) return kDefaultPointSize;
    ScannedInt v;
    if (scanInt(options.sizeArg, v) == nullptr || v.value == 0) return kDefaultPointSize;
    // Saturates instead of wrapping as atoi would: a wrapped size could look valid.
    if (v.value > INT_MAX) return INT_MAX;
    if (v.value < INT_MIN) return INT_MIN;
    return static_cast<int>(v.value);
}

TTF_Font* openConfiguredFont(const PreviewOptions& options) {
    const int size = pointSizeFor(options);
    // The library computes size * 64 in an int and reads outside a bitmap
    // font's size table for negative sizes, so such sizes never reach it.
    if (size < kMinPointSize || size > kMaxPointSize) {
        std::fprintf(stderr, "Couldn't load %d pt font from %s: point size must be %d to %d\n",
                     size, options.fontPath, kMinPointSize, kMaxPointSize);
        shutdownAndExit(kStatusFailed);
    }
    endIfInterrupted(options);
    TTF_Font* font = TTF_OpenFont(options.fontPath, size);
    // A signal ends an open that waits (a FIFO nobody writes) or makes it fail.
    endIfInterrupted(options);
    if (font == nullptr) {
        std::fprintf(stderr, "Couldn't load %d pt font from %s: %s\n", size, options.fontPath,
                     SDL_GetError());
        shutdownAndExit(kStatusFailed);
    }
    runResources().font = font;
    TTF_SetFontStyle(font, options.style);
    TTF_SetFontOutline(font, options.outline);
    TTF_SetFontKerning(font, options.kerning);
    TTF_SetFontHinting(font, options.hinting);
    return font;
}
