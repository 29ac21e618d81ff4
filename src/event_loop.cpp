#include "event_loop.h"

#include "shutdown.h"
#include "standard_streams.h"

#include <cstdio>

SDL_Rect stampRect(int pointerX, int pointerY, int stampW, int stampH) {
    return {static_cast<Sint16>(pointerX - stampW / 2), static_cast<Sint16>(pointerY - stampH / 2),
            static_cast<Uint16>(stampW), static_cast<Uint16>(stampH)};
}

void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp) {
    flushReportLine();
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0) {
            reportLibraryError("SDL_PullEvent() error: %s\n");
            shutdownAndExit(kStatusOk);
        }
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_QUIT: shutdownAndExit(kStatusOk);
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
