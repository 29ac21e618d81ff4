// Where a click stamps, and which keys end a preview.
#include "event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Half the size is rounded down, 101 / 2 = 50 and 31 / 2 = 15, and subtracted from the pointer.
// The rectangle isn't clipped, so it may start at negative coordinates.
TEST(StampRect, CentresOnThePointer) {
    SDL_Rect r = stampRect(0, 0, 101, 31);
    EXPECT_EQ(r.x, -50);
    EXPECT_EQ(r.y, -15);
    EXPECT_EQ(r.w, 101);
    EXPECT_EQ(r.h, 31);
    r = stampRect(639, 479, 100, 30);
    EXPECT_EQ(r.x, 589);
    EXPECT_EQ(r.y, 464);
}

// The second argument, the scancode, decides only for SDLK_UNKNOWN: 0 doesn't end the preview, 191
// does. Modifiers don't end it even with a nonzero scancode, and ordinary keys do even with 0.
TEST(EndingKeys, ModifiersLocksAndNamelessKeysAloneDoNotEnd) {
    for (const SDLKey key : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT,
                             SDLK_LMETA, SDLK_RMETA, SDLK_LSUPER, SDLK_RSUPER, SDLK_MODE,
                             SDLK_COMPOSE, SDLK_CAPSLOCK, SDLK_NUMLOCK, SDLK_SCROLLOCK})
        EXPECT_FALSE(keyEndsPreview(key, 50)) << key;
    EXPECT_FALSE(keyEndsPreview(SDLK_UNKNOWN, 0));   // sdl12-compat's Compose
    EXPECT_TRUE(keyEndsPreview(SDLK_UNKNOWN, 191));  // classic SDL's media keys
    for (const SDLKey key : {SDLK_a, SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_F1, SDLK_F15,
                             SDLK_KP0, SDLK_UP, SDLK_HELP, SDLK_MENU, SDLK_TAB, SDLK_BACKSPACE})
        EXPECT_TRUE(keyEndsPreview(key, 0)) << key;
}

}  // namespace
