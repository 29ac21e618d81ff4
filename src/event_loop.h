#pragma once

#include "composition.h"

#include <SDL.h>

// The rectangle that centres a stamp of the given size on the pointer.
SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH);

// False for the keys that are pressed on the way to something else: Shift,
// Control, Alt, Meta, Super, AltGr and Mode switch, Compose, and the lock
// keys; and for a key that comes with neither a name nor a scancode.
bool keyEndsPreview(SDLKey key, Uint8 scancode);

// How a view's window moves over its frame: a line (a tenth of the window)
// up, down, left or right, a page (the window's height less a tenth) up or
// down, to the top or the bottom.
enum class Scroll { Nothing, Up, Down, Left, Right, PageUp, PageDown, Top, Bottom };

// The arrows, Page Up/Down and Home/End (on the keypad too); Nothing for any other key.
Scroll scrollForKey(SDLKey key);

// The wheel (buttons 4 and 5) a line up or down, sideways with Shift; Nothing
// for the other buttons.
Scroll scrollForButton(Uint8 button, bool shift);

// The Shift keys held after a key event, from the events in their order:
// SDL's own modifier state is that after every event pumped so far, so a
// Shift let go just after a wheel turn would already read as up.
SDLMod shiftAfterKey(SDLMod held, const SDL_KeyboardEvent& key);

// The window's place in the frame after scroll, kept within the frame.
Place scrolledTo(Place at, Scroll scroll, ImageSize window, ImageSize frame);

// A view's frame and where the window shows it from; frame is the window's
// own surface where the window holds it whole.
struct ViewPort {
    SDL_Surface* frame = nullptr;
    Place at;
};

// Shows the view's frame from its place in the window, all of it updated;
// false when the blit failed (said).
bool showViewPort(const ViewPort& view, SDL_Surface* screen);

// Stamps at every button press (not in a view: stamp null), and repaints the window when it was
// covered, until a key that keyEndsPreview accepts, a quit request, a signal or a failed wait, or
// the window's destruction by another client; never returns. The run ends with status 0, or 2 when
// the report line cannot be written out before the wait or the X server reports another error.
// In a view's window (view given) the keys and the wheel that scroll do so,
// repeating while held, and a button press stamps nothing.
// With -watch (watching a file: watchFontFile), it returns once the font
// file has changed, settled, and opens again, for the run to draw it anew on
// the same window; a file that does not open keeps the last drawing (said).
// A preview's clicks are kept, and stamped again in the next loop.
struct FontWatched {
    const char* path;
    long index;
    int size;
};
void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp, ViewPort* view = nullptr,
                  const FontWatched* watched = nullptr);
