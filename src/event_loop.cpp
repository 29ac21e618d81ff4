#include "event_loop.h"

#include "interruption.h"
#include "shutdown.h"
#include "standard_streams.h"

#include <cstdio>

SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH) {
    return {static_cast<Sint16>(pointerX - stampW / 2), static_cast<Sint16>(pointerY - stampH / 2),
            static_cast<Uint16>(stampW), static_cast<Uint16>(stampH)};
}

bool keyEndsPreview(SDLKey key, Uint8 scancode) {
    // SDL numbers the lock and modifier keys, from Num Lock to Compose, in one run.
    if (key >= SDLK_NUMLOCK && key <= SDLK_COMPOSE) return false;
    // sdl12-compat hands the Compose key on with neither a name nor a scancode
    // (as it does Menu and the media keys). Classic SDL names dead keys
    // Compose too; SDL 2 holds them for the key after them.
    return key != SDLK_UNKNOWN || scancode != 0;
}

void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp) {
    flushReportLine();
    // Armed before the check: a signal after it pushes its request, one before
    // it is seen by the check.
    wakeEventLoopOnInterruption();
    endPreviewIfInterrupted();
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0) {
            reportLibraryError("SDL_PullEvent() error: %s\n");
            shutdownAndExit(kStatusOk);
        }
        switch (event.type) {
            case SDL_KEYDOWN:
                // Alt+Tab to another window, or Shift before a click, is no request to end.
                if (keyEndsPreview(event.key.keysym.sym, event.key.keysym.scancode))
                    shutdownAndExit(kStatusOk);
                break;
            case SDL_QUIT: shutdownAndExit(kStatusOk);
            case SDL_VIDEOEXPOSE:
                // sdl12-compat does not repaint a window that was covered or
                // unmapped; the screen surface holds the caption, text and stamps.
                SDL_UpdateRect(screen, 0, 0, 0, 0);
                break;
            case SDL_MOUSEBUTTONDOWN: {
                SDL_Rect where = stampRect(event.button.x, event.button.y, stamp->w, stamp->h);
                if (SDL_BlitSurface(stamp, nullptr, screen, &where) != 0)
                    reportLibraryError("Couldn't blit text to display: %s\n");
                else
                    SDL_UpdateRects(screen, 1, &where);  // just the clipped area
                break;
            }
            default: break;
        }
    }
}
