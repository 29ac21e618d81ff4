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

TEST(ViewScrolling, KeysAndTheWheelMoveTheWindowWithinTheFrame) {
    const ImageSize window = {1280, 778}, frame = {3056, 914};
    struct Case {
        Place from;
        Scroll scroll;
        Place to;
    };
    for (const Case& c : {
             Case{{0, 0}, Scroll::Down, {0, 77}},  // a tenth of the window
             Case{{0, 77}, Scroll::Up, {0, 0}},
             Case{{0, 0}, Scroll::Up, {0, 0}},          // not above the top
             Case{{0, 100}, Scroll::Down, {0, 136}},    // nor below the bottom
             Case{{0, 0}, Scroll::PageDown, {0, 136}},  // the height less a tenth, at most
             Case{{0, 136}, Scroll::PageUp, {0, 0}},
             Case{{0, 0}, Scroll::Right, {128, 0}},
             Case{{1700, 0}, Scroll::Right, {1776, 0}},  // the right edge
             Case{{128, 50}, Scroll::Left, {0, 50}},
             Case{{500, 0}, Scroll::Bottom, {500, 136}},
             Case{{500, 136}, Scroll::Top, {500, 0}},
             Case{{7, 9}, Scroll::Nothing, {7, 9}},
         }) {
        const Place to = scrolledTo(c.from, c.scroll, window, frame);
        EXPECT_EQ(to.x, c.to.x) << static_cast<int>(c.scroll);
        EXPECT_EQ(to.y, c.to.y) << static_cast<int>(c.scroll);
    }
    // A tall frame pages by the window's height less a tenth.
    EXPECT_EQ(scrolledTo({0, 0}, Scroll::PageDown, {640, 500}, {640, 5000}).y, 450);
    // A frame the window holds whole does not move.
    EXPECT_EQ(scrolledTo({0, 0}, Scroll::Down, {640, 480}, {640, 480}).y, 0);
}

TEST(ViewScrolling, OnlyTheScrollingKeysAndTheWheelScroll) {
    EXPECT_EQ(scrollForKey(SDLK_DOWN), Scroll::Down);
    EXPECT_EQ(scrollForKey(SDLK_PAGEUP), Scroll::PageUp);
    EXPECT_EQ(scrollForKey(SDLK_HOME), Scroll::Top);
    EXPECT_EQ(scrollForKey(SDLK_END), Scroll::Bottom);
    EXPECT_EQ(scrollForKey(SDLK_KP2), Scroll::Down);
    for (const SDLKey other : {SDLK_SPACE, SDLK_q, SDLK_ESCAPE, SDLK_RETURN})
        EXPECT_EQ(scrollForKey(other), Scroll::Nothing) << other;
    EXPECT_EQ(scrollForButton(SDL_BUTTON_WHEELUP, false), Scroll::Up);
    EXPECT_EQ(scrollForButton(SDL_BUTTON_WHEELDOWN, false), Scroll::Down);
    EXPECT_EQ(scrollForButton(SDL_BUTTON_WHEELUP, true), Scroll::Left);
    EXPECT_EQ(scrollForButton(SDL_BUTTON_WHEELDOWN, true), Scroll::Right);
    EXPECT_EQ(scrollForButton(SDL_BUTTON_LEFT, false), Scroll::Nothing);
}

// Shift as the events hold it, one side let go while the other stays down;
// another key's event carries the modifiers of its moment.
TEST(ViewScrolling, ShiftIsReadFromTheEventsInTheirOrder) {
    const auto event = [](Uint8 type, SDLKey sym, SDLMod mod) {
        SDL_KeyboardEvent e = {};
        e.type = type;
        e.keysym.sym = sym;
        e.keysym.mod = mod;
        return e;
    };
    SDLMod held = KMOD_NONE;
    held = shiftAfterKey(held, event(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_NONE));
    EXPECT_EQ(held, KMOD_LSHIFT);
    held = shiftAfterKey(held, event(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_NONE));
    held = shiftAfterKey(held, event(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE));
    EXPECT_EQ(held, KMOD_RSHIFT);
    held = shiftAfterKey(held, event(SDL_KEYUP, SDLK_RSHIFT, KMOD_NONE));
    EXPECT_EQ(held, KMOD_NONE);
    held = shiftAfterKey(held,
                         event(SDL_KEYDOWN, SDLK_a, static_cast<SDLMod>(KMOD_LSHIFT | KMOD_CTRL)));
    EXPECT_EQ(held, KMOD_LSHIFT);
    EXPECT_EQ(shiftAfterKey(held, event(SDL_KEYUP, SDLK_a, KMOD_NONE)), KMOD_NONE);
}
