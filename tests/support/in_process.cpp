/*
 * Uses SDL and SDL_ttf inside the test process to produce what the program's output is compared
 * with. InProcessFont opens a font, applyFontSettings prepares it, and bmpBytes and reportLine
 * turn a rendered image into expected bytes and text.
 */
#include "in_process.h"

#include "files.h"

#include "options.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

std::string sdlInitError(const std::string& driver) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // setenv may invalidate getenv's pointer, hence the copy.
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    std::string error = "(started)";
    // SDL_GetError is read before the shutdown, which could change the message.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (old != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    return error;
}

bool onSdl12Compat() {
    const SDL_version* v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

InProcessFont::InProcessFont(const char* path, int size, long index) {
    // TTF_Init runs only if the library is not up yet, and the destructor closes the font without
    // stopping the library.
    if (TTF_WasInit() == 0 && TTF_Init() < 0) throw std::runtime_error("TTF_Init failed");
    font_ = TTF_OpenFontIndex(path, size, index);
    if (font_ == nullptr) throw std::runtime_error(std::string("TTF_OpenFont: ") + SDL_GetError());
}

InProcessFont::~InProcessFont() { TTF_CloseFont(font_); }

std::string bmpBytes(SDL_Surface* image) {
    char path[] = "/tmp/fontglance-bmp-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    if (SDL_SaveBMP(image, path) != 0) throw std::runtime_error("SDL_SaveBMP failed");
    // Read into memory before the file is unlinked.
    std::string bytes = readFile(path);
    unlink(path);
    return bytes;
}

// Leaves size and colours to the code that opens the font and renders.
void applyFontSettings(TTF_Font* font, const FontSettings& s) {
    TTF_SetFontStyle(font, s.style);
    TTF_SetFontOutline(font, s.outline);
    TTF_SetFontKerning(font, s.kerning);
    TTF_SetFontHinting(font, s.hinting);
}

std::string reportLine(TTF_Font* font, SDL_Surface* image) {
    return "Font is generally " + std::to_string(TTF_FontHeight(font)) + " big, and string is " +
           std::to_string(image->h) + " big\n";
}

std::vector<std::string> callsFreeing(const std::vector<std::string>& images) {
    std::vector<std::string> calls = {"SDL_Init", "TTF_Init", "TTF_OpenFont"};
    // One entry per image; the names themselves do not reach the list.
    calls.insert(calls.end(), images.size(), "SDL_FreeSurface");
    calls.insert(calls.end(), {"TTF_CloseFont", "TTF_Quit", "SDL_Quit"});
    return calls;
}
