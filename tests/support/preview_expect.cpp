/*
 * Builds the pixels a preview window should show and words how a grabbed frame departs from them.
 * Images from renderLook, some passed through makeStamp first, are blitted onto an ExpectedScreen,
 * whose frame() turns palette indices into RGB values for describeDifference. The screen frees its
 * own surface, while rendered images stay with the caller.
 */
#include "preview_expect.h"

#include "screen.h"

#include <cstdio>

SDL_Surface* renderLook(TTF_Font* font, const TextLook& look, const std::string& text,
                        const std::vector<Uint16>& units) {
    applyFontSettings(font, look);
    switch (look.encoding) {
        case TextEncoding::Latin1:
            return look.solid ? TTF_RenderText_Solid(font, text.c_str(), look.fg)
                              : TTF_RenderText_Shaded(font, text.c_str(), look.fg, look.bg);
        case TextEncoding::Utf8:
            return look.solid ? TTF_RenderUTF8_Solid(font, text.c_str(), look.fg)
                              : TTF_RenderUTF8_Shaded(font, text.c_str(), look.fg, look.bg);
        case TextEncoding::Unicode:
            // SDL_ttf reads units up to a zero, so the vector must end with one.
            return look.solid ? TTF_RenderUNICODE_Solid(font, units.data(), look.fg)
                              : TTF_RenderUNICODE_Shaded(font, units.data(), look.fg, look.bg);
    }
    return nullptr;
}

ExpectedScreen::ExpectedScreen(const TextLook& look)
    : screen_(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 8, 0, 0, 0, 0)) {
    GradientPalette palette = buildGradientPalette(look.fg, look.bg);
    // The palette goes in before the fill, because SDL_MapRGB on an 8-bit surface picks the
    // closest palette entry.
    SDL_SetColors(screen_, palette.data(), 0, 256);
    SDL_FillRect(screen_, nullptr, SDL_MapRGB(screen_->format, look.bg.r, look.bg.g, look.bg.b));
}

ExpectedScreen::~ExpectedScreen() { SDL_FreeSurface(screen_); }

void ExpectedScreen::blit(SDL_Surface* image, int x, int y) {
    SDL_Rect where = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, screen_, &where);
}

Frame ExpectedScreen::frame() const {
    Frame f;
    f.width = screen_->w;
    f.height = screen_->h;
    const SDL_Color* colors = screen_->format->palette->colors;
    for (int y = 0; y < f.height; ++y) {
        // Rows are pitch bytes apart, which can be more than the width.
        const auto* row = static_cast<const Uint8*>(screen_->pixels) + y * screen_->pitch;
        for (int x = 0; x < f.width; ++x) {
            const SDL_Color& c = colors[row[x]];
            // Packs as 0xRRGGBB, the layout PreviewWindow::grab uses: (255, 128, 0) becomes
            // 0xff8000.
            f.pixels.push_back((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
        }
    }
    return f;
}

void drawFirstFrame(ExpectedScreen& screen, TTF_Font* font, const TextLook& look,
                    const std::string& fontPath, const std::string& text) {
    SDL_Surface* caption = renderLook(font, look, "Font file: " + fontPath);
    SDL_Surface* image = renderLook(font, look, text);
    screen.blit(caption, 4, 4);
    // A 200x30 image lands at (220, 225).
    screen.blit(image, (640 - image->w) / 2, (480 - image->h) / 2);
    SDL_FreeSurface(caption);
    SDL_FreeSurface(image);
}

SDL_Surface* makeStamp(SDL_Surface* image, const ExpectedScreen& screen, bool key, bool convert) {
    if (key) SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    if (!convert) return image;
    SDL_Surface* stamp = SDL_ConvertSurface(image, screen.surface()->format,
                                            image->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK));
    // The converted copy replaces the image, so the caller must go on with the returned pointer
    // only.
    SDL_FreeSurface(image);
    return stamp;
}

std::string describeDifference(const Frame& got, const Frame& want, const Box& ignored) {
    // Frames of different sizes also give index 0, hence the size check before any pixel is read.
    // With a width of 640, index 1285 is reported as (5, 2).
    const long i = firstDifference(got, want, ignored);
    if (i < 0) return "equal";
    if (got.pixels.size() != want.pixels.size()) return "window not grabbed";
    char text[96];
    std::snprintf(text, sizeof text, "first difference at (%ld, %ld): %06x, expected %06x",
                  i % want.width, i / want.width, got.pixels[i], want.pixels[i]);
    return text;
}
