#pragma once

#include <SDL.h>

// The rectangle that centres a stamp of the given size on the pointer.
SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH);

// Stamps at every button press until a key press, a quit request or a failed
// wait; never returns. The run ends with status 0, or 2 when the report line
// cannot be written out before the wait.
[[noreturn]] void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp);
