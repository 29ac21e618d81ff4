#pragma once

// Expected windows, built in the test's own process from the library's own
// renders on an 8-bit surface with the program's palette.
#include "fixtures.h"
#include "options.h"
#include "x_session.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

struct TextLook : FontSettings {
    bool solid = false;
    TextEncoding encoding = TextEncoding::Latin1;
};

// The renderer's image of text (UTF-16 units for Unicode) with the look's settings.
SDL_Surface* renderLook(TTF_Font* font, const TextLook& look, const std::string& text,
                        const std::vector<Uint16>& units = {});

class ExpectedScreen {
  public:
    explicit ExpectedScreen(const TextLook& look);  // cleared to the background
    ~ExpectedScreen();
    ExpectedScreen(const ExpectedScreen&) = delete;
    ExpectedScreen& operator=(const ExpectedScreen&) = delete;

    void blit(SDL_Surface* image, int x, int y);
    SDL_Surface* surface() const { return screen_; }
    Frame frame() const;

  private:
    SDL_Surface* screen_;
};

// The first frame of a Latin-1 preview: the caption at (4, 4), the text centred.
void drawFirstFrame(ExpectedScreen& screen, TTF_Font* font, const TextLook& look,
                    const std::string& fontPath, const std::string& text);

// The stamp as the program prepares it: key on pixel 0, then the screen's format.
SDL_Surface* makeStamp(SDL_Surface* image, const ExpectedScreen& screen, bool key = true,
                       bool convert = true);

// "equal", or where got first differs from want and how.
std::string describeDifference(const Frame& got, const Frame& want, const Box& ignored = {});
