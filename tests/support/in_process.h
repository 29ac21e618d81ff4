#pragma once

// The libraries in the test's own process: the expected images and lines, and
// the runtime the tests run on.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// What this process's SDL says when its video cannot start with driver: the
// runtimes word it differently.
std::string sdlInitError(const std::string& driver);

// True on sdl12-compat (SDL 1.2's interface over SDL 2), which reports 1.2.50 or later.
bool onSdl12Compat();

// The font library started in the test's own process, for expected images.
class InProcessFont {
  public:
    InProcessFont(const char* path, int size, long index = 0);
    ~InProcessFont();
    InProcessFont(const InProcessFont&) = delete;
    InProcessFont& operator=(const InProcessFont&) = delete;
    TTF_Font* get() const { return font_; }

  private:
    TTF_Font* font_ = nullptr;
};

// What SDL's BMP writer makes of an image.
std::string bmpBytes(SDL_Surface* image);

// The font settings the options give, applied to a font of the test's own.
struct FontSettings {
    int size = 18;
    int style = 0, outline = 0, kerning = 1, hinting = 0;
    SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
};
void applyFontSettings(TTF_Font* font, const FontSettings& s);

// The preview's report line for a font and the renderer's image of its text.
std::string reportLine(TTF_Font* font, SDL_Surface* image);

// The calls a run that got as far as the font logs, in order: its start-up,
// one SDL_FreeSurface for each image named (in the order freed), then the font
// and both libraries released.
std::vector<std::string> callsFreeing(const std::vector<std::string>& images);

// What a whole preview frees: the caption once drawn, the renderer's image
// once converted, the stamp at shutdown. Inline, so that a test's own
// constants made from it are made after it.
inline const std::vector<std::string> kPreviewImages = {"caption", "renderer's image", "stamp"};
