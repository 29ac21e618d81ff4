#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

// Exit statuses of a run.
constexpr int kStatusOk = 0;
constexpr int kStatusRejected = 1;  // command line or text conversion rejected
constexpr int kStatusFailed = 2;    // the run failed: a library would not start, open, render
                                    // or draw, the display was lost, or output was lost

// Everything the run acquires, in acquisition order; released in reverse.
struct RunResources {
    bool sdlStarted = false;
    bool ttfStarted = false;
    TTF_Font* font = nullptr;
    SDL_Surface* stamp = nullptr;  // the screen is SDL's and is never freed here
};

// The one record of what the run holds; each phase registers what it acquires.
RunResources& runResources();

// Writes format to standard error with SDL_GetError() as its one %s.
void reportLibraryError(const char* format);

// Frees the stamp, closes the font, stops the font library, stops SDL, in that
// order and only what is held; then ends the process with status, or by the
// signal that interrupted a dump.
[[noreturn]] void shutdownAndExit(int status);
