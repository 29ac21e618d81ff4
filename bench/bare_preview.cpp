// The bare baseline of a preview: only the library calls a preview needs, in
// the same order, with none of fontglance's checks or set-up.
// Usage: bare_preview <font> <size> <text>
#include <SDL.h>
#include <SDL_ttf.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    std::setlocale(LC_CTYPE, "");
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(argv[1], std::atoi(argv[2]));
    if (font == nullptr) return 2;
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 8, SDL_SWSURFACE);
    SDL_Color palette[256];
    for (int i = 0; i < 256; ++i) {
        // Entries 0 to 4 come out as 0, 63, 127, 191 and 255, an even ramp from black to white.
        // Past 4 the product exceeds 255 and the mask wraps it: entry 5 is 318 & 0xFF, or 62.
        const Uint8 v = static_cast<Uint8>((i * 255 / 4) & 0xFF);
        palette[i] = {v, v, v, 0};
    }
    SDL_SetColors(screen, palette, 0, 256);
    // SDL_MapRGB looks for the nearest palette entry on an 8-bit screen, so the palette has to be
    // set first.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    const SDL_Color black = {0, 0, 0, 0}, white = {255, 255, 255, 0};
    const std::string caption = std::string("Font file: ") + argv[1];
    SDL_Surface* image = TTF_RenderText_Shaded(font, caption.c_str(), black, white);
    SDL_Rect at = {4, 4, 0, 0};
    SDL_BlitSurface(image, nullptr, screen, &at);
    SDL_FreeSurface(image);
    SDL_Surface* text = TTF_RenderText_Shaded(font, argv[3], black, white);
    // Text wider than the screen gets a negative position and is clipped on both sides: 800 pixels
    // on 640 start at -80.
    SDL_Rect centre = {static_cast<Sint16>((screen->w - text->w) / 2),
                       static_cast<Sint16>((screen->h - text->h) / 2), 0, 0};
    std::printf("Font is generally %d big, and string is %d big\n", TTF_FontHeight(font), text->h);
    SDL_BlitSurface(text, nullptr, screen, &centre);
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    // Index 0 is the background of a shaded rendering; as the colour key it lets stamps overlap
    // without erasing what lies beneath. It must be set before SDL_DisplayFormat, which carries it
    // into the copy.
    SDL_SetColorKey(text, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_Surface* stamp = SDL_DisplayFormat(text);
    SDL_FreeSurface(text);
    std::fflush(stdout);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT) break;
        if (event.type != SDL_MOUSEBUTTONDOWN) continue;
        SDL_Rect where = {static_cast<Sint16>(event.button.x - stamp->w / 2),
                          static_cast<Sint16>(event.button.y - stamp->h / 2), 0, 0};
        // The blit writes the clipped rectangle back into where, so a stamp hanging over the edge
        // updates just its visible part.
        SDL_BlitSurface(stamp, nullptr, screen, &where);
        SDL_UpdateRects(screen, 1, &where);
    }
    SDL_FreeSurface(stamp);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
