#pragma once

#include <SDL.h>

// The rectangle that centres a stamp of the given size on the pointer.
SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH);

// False for the keys that are pressed on the way to something else: Shift,
// Control, Alt, Meta, Super, AltGr and Mode switch, Compose, and the lock
// keys; and for a key that comes with neither a name nor a scancode.
bool keyEndsPreview(SDLKey key, Uint8 scancode);

// Stamps at every button press (not in a view: stamp null), and repaints the window when it was
// covered, until a key that keyEndsPreview accepts, a quit request, a signal or a failed wait, or
// the window's destruction by another client; never returns. The run ends with status 0, or 2 when
// the report line cannot be written out before the wait or the X server reports another error.
[[noreturn]] void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp);
