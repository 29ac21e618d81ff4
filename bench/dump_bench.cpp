// Times a whole glyph dump against a bare loop making the same library calls,
// interleaved round by round in one run, and prints the ratio of the medians.
// Usage: dump_bench [font] [point size] [rounds]
#include "glyph_dump.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The yardstick for dumpGlyphs: codes 48 to 122, so at most 75 images, each rendered, saved and
// freed before the next. A code that gives no surface is passed over and the loop goes on.
void bareDump(TTF_Font* font, SDL_Color fg, SDL_Color bg) {
    for (int code = 48; code <= 122; ++code) {
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code), fg, bg);
        if (image == nullptr) continue;
        const std::string name = "glyph-" + std::to_string(code) + ".bmp";
        // The last argument makes SDL close the file stream itself, which leaves only the surface
        // to free.
        SDL_SaveBMP_RW(image, SDL_RWFromFile(name.c_str(), "wb"), 1);
        SDL_FreeSurface(image);
    }
}

template <typename F>
double millis(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Sorts its own copy, so the caller's vector keeps its order. An even count takes the upper middle
// value: of 200 rounds, element 100 counting from 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* fontPath = argc > 1 ? argv[1] : SANS_FONT;
    const int size = argc > 2 ? std::atoi(argv[2]) : 18;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 200;
    // mkdtemp writes the final name into this array, so it must be writable; after the chdir, the
    // bare loop's relative file names land there.
    char dir[] = "/tmp/fontglance-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0 || TTF_Init() < 0) return 1;
    TTF_Font* font = TTF_OpenFont(fontPath, size);
    if (font == nullptr) {
        std::fprintf(stderr, "Couldn't load %s: %s\n", fontPath, SDL_GetError());
        return 1;
    }
    PreviewOptions options;
    options.fontPath = fontPath;
    std::vector<double> bare, dump;
    for (int i = 0; i < rounds; ++i) {
        // Both sides share the open font and the colours and run back to back, so a slow spell of
        // the machine tends to fall on both.
        bare.push_back(millis([&] { bareDump(font, options.foreground, options.background); }));
        dump.push_back(millis([&] { dumpGlyphs(font, options); }));
    }
    const double b = median(bare), d = median(dump);
    std::printf("%s at %d pt, %d rounds: bare loop %.3f ms, dumpGlyphs %.3f ms, ratio %.3f\n",
                fontPath, size, rounds, b, d, d / b);
    TTF_CloseFont(font);
    TTF_Quit();
    std::filesystem::remove_all(dir);
    return 0;
}
