/*
 * Holds the 8-bit screen's setup: its palette, window title, mode, background fill and checked
 * blits. Both loadPalette and fillBackground take their colours from the same options, and the
 * palette has to be loaded first, because the fill looks its colour up in the surface's palette.
 */
#include "screen.h"

#include "shutdown.h"
#include "text_encoding.h"

#include <cstring>

namespace {

Uint8 gradientChannel(int from, int to, int i) {
    // From 255 to 0, entry 1 is 255 - 63 = 192, while entry 5 is 255 - 318 = -63, which the mask
    // wraps to 193.
    const int step = i * (to - from) / 4;  // C++ division truncates toward zero
    return static_cast<Uint8>((from + step) & 0xFF);
}

}  // namespace

GradientPalette buildGradientPalette(SDL_Color foreground, SDL_Color background) {
    GradientPalette palette;
    for (int i = 0; i < 256; ++i) {
        palette[i] = {gradientChannel(foreground.r, background.r, i),
                      gradientChannel(foreground.g, background.g, i),
                      gradientChannel(foreground.b, background.b, i), 0};
    }
    return palette;
}

SDL_Rect centredRect(int screenW, int screenH, int imageW, int imageH) {
    // An image larger than the screen gets a negative origin: 640 - 701 gives x = -30, so both
    // sides are cropped.
    return {static_cast<Sint16>((screenW - imageW) / 2),
            static_cast<Sint16>((screenH - imageH) / 2), static_cast<Uint16>(imageW),
            static_cast<Uint16>(imageH)};
}

std::string windowTitle(const char* fontPath, int pointSize, long faceIndex) {
    const char* slash = std::strrchr(fontPath, '/');
    const char* name = slash != nullptr ? slash + 1 : fontPath;
    const std::string face = faceIndex != 0 ? ":" + std::to_string(faceIndex) : "";
    return utf8FromCharset(name, "") + face + " " + std::to_string(pointSize) + " pt - fontglance";
}

std::string captionText(const char* fontPath) { return std::string("Font file: ") + fontPath; }

SDL_Surface* openWindow(const PreviewOptions& options, int width, int height) {
    SDL_WM_SetCaption(windowTitle(options.fontPath, options.pointSize, options.faceIndex).c_str(),
                      "fontglance");
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 8, SDL_SWSURFACE);
    if (screen == nullptr)
        failLibrary(kStatusFailed, "Couldn't set %dx%dx8 video mode", width, height);
    return screen;
}

void loadPalette(const PreviewOptions& options, SDL_Surface* surface) {
    GradientPalette palette = buildGradientPalette(options.foreground, options.background);
    SDL_SetColors(surface, palette.data(), 0, 256);
}

void fillBackground(const PreviewOptions& options, SDL_Surface* surface) {
    const SDL_Color& bg = options.background;
    // On an 8-bit surface SDL_MapRGB returns the index of the nearest palette entry, not a packed
    // colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, bg.r, bg.g, bg.b));
}

bool blitReported(SDL_Surface* image, SDL_Rect* where, SDL_Surface* target, SDL_Rect* from) {
    // SDL may overwrite where with the clipped rectangle, so a caller reusing it must set it
    // again.
    if (SDL_BlitSurface(image, from, target, where) == 0) return true;
    report("Couldn't blit text to display: %s\n", SDL_GetError());
    return false;
}
