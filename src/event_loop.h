#pragma once

#include <SDL.h>

// The rectangle that centres a stamp of the given size on the pointer.
SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH);

// Stamps at every button press until a key press, a quit request or a failed
// wait; never returns, the run ends with status 0.
[[noreturn]] void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp);
