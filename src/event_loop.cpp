#include "event_loop.h"

#include "display.h"
#include "interruption.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

namespace {

// How long after handling events the loop looks once more (sdl12-compat's held
// updates need more than 5 ms here; 100 covers displays down to 10 Hz).
constexpr int kSettleMs = 100;

// The next event, as SDL_WaitEvent gives it (0 when the wait failed). SDL 1.2's
// own wait looks for one every 10 ms, on both runtimes, and keeps an idle
// processor awake; on an X server the wait sleeps in poll() on the connection
// and the signals' wake-up until something arrives.
int nextEvent(SDL_Event* event, const PreviewX& x) {
    if (x.sdl == nullptr) return SDL_WaitEvent(event);
    // sdl12-compat may hold back an update that follows another closely and
    // push it at its next look for events: after handling one, look once more
    // a moment later before sleeping for good.
    static bool settled = true;
    for (;;) {
        if (SDL_PollEvent(event) != 0) {
            settled = false;
            return 1;
        }
        // Errors come in with the events; so may the signal's quit request.
        readWindowWatch(x.watch);
        endPreviewIfDisplayIsGone();
        endPreviewIfInterrupted();
        // Events that Xlib has read already (a reply waited for while drawing)
        // would not wake the poll.
        if (XPending(x.sdl) > 0) continue;
        pollfd fds[3] = {{ConnectionNumber(x.sdl), POLLIN, 0},
                         {interruptionWakeFd(), POLLIN, 0},
                         {x.watch != nullptr ? ConnectionNumber(x.watch) : -1, POLLIN, 0}};
        const int ready = poll(fds, 3, settled ? -1 : kSettleMs);
        if (ready < 0 && errno != EINTR) {
            SDL_SetError("%s", std::strerror(errno));
            return 0;
        }
        if (ready == 0) settled = true;
        drainInterruptionWake();
    }
}

}  // namespace

void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp) {
    flushReportLine();
    const PreviewX x = watchPreviewWindows();
    // Armed before the check: a signal after it pushes its request, one before
    // it is seen by the check.
    wakeEventLoopOnInterruption();
    endPreviewIfInterrupted();
    SDL_Event event;
    for (;;) {
        if (nextEvent(&event, x) == 0) {
            failLibrary(kStatusOk, "SDL_PullEvent() error");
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
                if (stamp == nullptr) break;  // a view's clicks stamp nothing
                SDL_Rect where = stampRect(event.button.x, event.button.y, stamp->w, stamp->h);
                if (blitReported(stamp, &where, screen))
                    SDL_UpdateRects(screen, 1, &where);  // just the clipped area
                break;
            }
            default: break;
        }
    }
}
