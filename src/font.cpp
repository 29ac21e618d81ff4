#include "font.h"

#include "shutdown.h"

#include <climits>
#include <cstdio>
#include <cstring>

int pointSizeFor(const PreviewOptions& options) {
    constexpr int kDefaultPointSize = 18;
    if (options.sizeArg == nullptr) return kDefaultPointSize;
    const char* p = options.sizeArg;
    while (*p != '\0' && std::strchr(" \t\n\v\f\r", *p) != nullptr) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) break;  // saturates below: a wrapped size could look valid
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value == 0 ? kDefaultPointSize : static_cast<int>(value);
}

TTF_Font* openConfiguredFont(const PreviewOptions& options) {
    const int size = pointSizeFor(options);
    // The library computes size * 64 in an int and reads outside a bitmap
    // font's size table for negative sizes, so such sizes never reach it.
    if (size < kMinPointSize || size > kMaxPointSize) {
        std::fprintf(stderr, "Couldn't load %d pt font from %s: point size must be 1 to 65535\n",
                     size, options.fontPath);
        shutdownAndExit(kStatusLibrary);
    }
    TTF_Font* font = TTF_OpenFont(options.fontPath, size);
    if (font == nullptr) {
        std::fprintf(stderr, "Couldn't load %d pt font from %s: %s\n", size, options.fontPath,
                     SDL_GetError());
        shutdownAndExit(kStatusLibrary);
    }
    runResources().font = font;
    TTF_SetFontStyle(font, options.style);
    TTF_SetFontOutline(font, options.outline);
    TTF_SetFontKerning(font, options.kerning);
    TTF_SetFontHinting(font, options.hinting);
    return font;
}
