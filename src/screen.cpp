#include "screen.h"

#include "font.h"
#include "shutdown.h"
#include "text_encoding.h"
#include "text_layout.h"

#include <cstring>

namespace {

Uint8 gradientChannel(int from, int to, int i) {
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

std::string windowTitle(const char* fontPath, int pointSize, long faceIndex) {
    const char* slash = std::strrchr(fontPath, '/');
    const char* name = slash != nullptr ? slash + 1 : fontPath;
    const std::string face = faceIndex != 0 ? ":" + std::to_string(faceIndex) : "";
    return utf8FromCharset(name, "") + face + " " + std::to_string(pointSize) + " pt - fontglance";
}

std::string captionText(const char* fontPath) { return std::string("Font file: ") + fontPath; }

void drawCaption(TTF_Font* font, const PreviewOptions& options, SDL_Surface* screen) {
    const std::string caption = captionText(options.fontPath);
    // A caption the library would write outside its image is left out, as one
    // it cannot render is (looked at first where it would stroke the glyphs).
    const std::vector<Uint16> units = latin1Units(caption.c_str());
    if (!unitsStayInImage(font, units.data()) || !outlinedTextDraws(units.data(), options)) return;
    SDL_Surface* image =
        options.solid
            ? TTF_RenderText_Solid(font, caption.c_str(), options.foreground)
            : TTF_RenderText_Shaded(font, caption.c_str(), options.foreground, options.background);
    if (image == nullptr) return;
    SDL_Rect where = {4, 4, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
    SDL_BlitSurface(image, nullptr, screen, &where);
    SDL_FreeSurface(image);
}

SDL_Surface* openPreviewScreen(TTF_Font* font, const PreviewOptions& options) {
    // Before the mode is set, so that the window is created with its title.
    SDL_WM_SetCaption(windowTitle(options.fontPath, options.pointSize, options.faceIndex).c_str(),
                      "fontglance");
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 8, SDL_SWSURFACE);
    if (screen == nullptr) {
        reportLibraryError("Couldn't set 640x480x8 video mode: %s\n");
        shutdownAndExit(kStatusFailed);
    }
    paintBackground(options, screen);
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    // Shown together with the sample text by its whole-screen update.
    drawCaption(font, options, screen);
    return screen;
}

void paintBackground(const PreviewOptions& options, SDL_Surface* surface) {
    GradientPalette palette = buildGradientPalette(options.foreground, options.background);
    SDL_SetColors(surface, palette.data(), 0, 256);
    const SDL_Color& bg = options.background;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, bg.r, bg.g, bg.b));
}
