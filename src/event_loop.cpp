#include "event_loop.h"

#include "display.h"
#include "file_watch.h"
#include "interruption.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

Scroll scrollForKey(SDLKey key) {
    switch (key) {
        case SDLK_UP:
        case SDLK_KP8: return Scroll::Up;
        case SDLK_DOWN:
        case SDLK_KP2: return Scroll::Down;
        case SDLK_LEFT:
        case SDLK_KP4: return Scroll::Left;
        case SDLK_RIGHT:
        case SDLK_KP6: return Scroll::Right;
        case SDLK_PAGEUP:
        case SDLK_KP9: return Scroll::PageUp;
        case SDLK_PAGEDOWN:
        case SDLK_KP3: return Scroll::PageDown;
        case SDLK_HOME:
        case SDLK_KP7: return Scroll::Top;
        case SDLK_END:
        case SDLK_KP1: return Scroll::Bottom;
        default: return Scroll::Nothing;
    }
}

Scroll scrollForButton(Uint8 button, bool shift) {
    if (button == SDL_BUTTON_WHEELUP) return shift ? Scroll::Left : Scroll::Up;
    if (button == SDL_BUTTON_WHEELDOWN) return shift ? Scroll::Right : Scroll::Down;
    return Scroll::Nothing;
}

SDLMod shiftAfterKey(SDLMod held, const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const auto side = [&](SDLMod bit) {
        return static_cast<SDLMod>(down ? (held | bit) : (held & ~bit));
    };
    if (key.keysym.sym == SDLK_LSHIFT) return side(KMOD_LSHIFT);
    if (key.keysym.sym == SDLK_RSHIFT) return side(KMOD_RSHIFT);
    return static_cast<SDLMod>(key.keysym.mod & KMOD_SHIFT);
}

Place scrolledTo(Place at, Scroll scroll, ImageSize window, ImageSize frame) {
    const int lineX = std::max(1, window.width / 10), lineY = std::max(1, window.height / 10);
    const int page = std::max(1, window.height - window.height / 10);
    switch (scroll) {
        case Scroll::Nothing: break;
        case Scroll::Up: at.y -= lineY; break;
        case Scroll::Down: at.y += lineY; break;
        case Scroll::Left: at.x -= lineX; break;
        case Scroll::Right: at.x += lineX; break;
        case Scroll::PageUp: at.y -= page; break;
        case Scroll::PageDown: at.y += page; break;
        case Scroll::Top: at.y = 0; break;
        case Scroll::Bottom: at.y = frame.height; break;
    }
    at.x = std::max(0, std::min(at.x, frame.width - window.width));
    at.y = std::max(0, std::min(at.y, frame.height - window.height));
    return at;
}

bool showViewPort(const ViewPort& view, SDL_Surface* screen) {
    if (view.frame == screen) return true;
    SDL_Rect from = {static_cast<Sint16>(view.at.x), static_cast<Sint16>(view.at.y),
                     static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
    if (!blitReported(view.frame, nullptr, screen, &from)) return false;
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    return true;
}

namespace {

// How long after handling events the loop looks once more (sdl12-compat's held
// updates need more than 5 ms here; 100 covers displays down to 10 Hz).
constexpr int kSettleMs = 100;

// The next event, as SDL_WaitEvent gives it (0 when the wait failed). SDL 1.2's
// own wait looks for one every 10 ms, on both runtimes, and keeps an idle
// processor awake; on an X server the wait sleeps in poll() on the connection
// and the signals' wake-up until something arrives.
// The font file changed and settled: nextEvent's third answer.
constexpr int kFileSettled = 2;

// Whether the watched file was touched, and when it settles.
struct FileWait {
    bool pending = false;
    Uint32 since = 0;
};

// Reads the watch; true where the pending change has settled.
bool fileSettled(FileWait& w) {
    if (fontWatchFd() < 0) return false;
    if (fontFileTouched()) {
        w.pending = true;
        w.since = SDL_GetTicks();
    }
    if (w.pending && SDL_GetTicks() - w.since >= static_cast<Uint32>(kSettleWriteMs)) {
        w.pending = false;
        return true;
    }
    return false;
}

int nextEvent(SDL_Event* event, const PreviewX& x, FileWait& file) {
    if (x.sdl == nullptr && fontWatchFd() < 0) return SDL_WaitEvent(event);
    if (x.sdl == nullptr) {
        // Other drivers keep their own polling: SDL's, and the watch's, each 10 ms.
        for (;;) {
            if (SDL_PollEvent(event) != 0) return 1;
            if (fileSettled(file)) return kFileSettled;
            endPreviewIfInterrupted();
            SDL_Delay(10);
        }
    }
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
        if (fileSettled(file)) return kFileSettled;
        pollfd fds[4] = {{ConnectionNumber(x.sdl), POLLIN, 0},
                         {interruptionWakeFd(), POLLIN, 0},
                         {x.watch != nullptr ? ConnectionNumber(x.watch) : -1, POLLIN, 0},
                         {fontWatchFd(), POLLIN, 0}};
        // No wake-up while nothing changes; a change is looked at again once it settles.
        int timeout = settled ? -1 : kSettleMs;
        if (file.pending) timeout = kSettleWriteMs;
        if (fontWatchLost() && (timeout < 0 || timeout > kLostWatchMs)) timeout = kLostWatchMs;
        const int ready = poll(fds, 4, timeout);
        if (ready < 0 && errno != EINTR) {
            SDL_SetError("%s", std::strerror(errno));
            return 0;
        }
        if (ready == 0) settled = true;
        drainInterruptionWake();
    }
}

}  // namespace

namespace {

// The preview's clicks, kept to be stamped again on the next font's frame.
std::vector<SDL_Rect>& clicks() {
    static std::vector<SDL_Rect> c;
    return c;
}

}  // namespace

void runEventLoop(SDL_Surface* screen, SDL_Surface* stamp, ViewPort* view,
                  const FontWatched* watched) {
    flushReportLine();
    if (stamp != nullptr && !clicks().empty()) {
        for (SDL_Rect at : clicks()) {
            SDL_Rect where = stampRect(at.x, at.y, stamp->w, stamp->h);
            blitReported(stamp, &where, screen);
        }
        SDL_UpdateRect(screen, 0, 0, 0, 0);
    }
    FileWait file;
    // A held arrow goes on scrolling, at SDL's own pace.
    if (view != nullptr) SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    const auto scroll = [view, screen](Scroll how) {
        const Place to =
            scrolledTo(view->at, how, {screen->w, screen->h}, {view->frame->w, view->frame->h});
        if (to.x == view->at.x && to.y == view->at.y) return;
        view->at = to;
        showViewPort(*view, screen);
    };
    const PreviewX x = watchPreviewWindows();
    // Armed before the check: a signal after it pushes its request, one before
    // it is seen by the check.
    wakeEventLoopOnInterruption();
    endPreviewIfInterrupted();
    SDLMod shift = static_cast<SDLMod>(SDL_GetModState() & KMOD_SHIFT);
    SDL_Event event;
    for (;;) {
        const int next = nextEvent(&event, x, file);
        if (next == 0) failLibrary(kStatusOk, "SDL_PullEvent() error");
        if (next == kFileSettled) {
            if (watched == nullptr) continue;
            std::string why;
            if (fontFileOpens(watched->path, watched->index, watched->size, why)) return;
            // A removed file is waited for; one that does not open keeps the last drawing.
            if (!why.empty())
                report("Couldn't reload %s: %s; showing the last one\n",
                       oneLine(watched->path).c_str(), why.c_str());
            continue;
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            shift = shiftAfterKey(shift, event.key);
        // A Shift let go while the window was away sends no key event.
        if (event.type == SDL_ACTIVEEVENT)
            shift = static_cast<SDLMod>(SDL_GetModState() & KMOD_SHIFT);
        switch (event.type) {
            case SDL_KEYDOWN:
                if (view != nullptr && scrollForKey(event.key.keysym.sym) != Scroll::Nothing) {
                    scroll(scrollForKey(event.key.keysym.sym));
                    break;
                }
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
                if (view != nullptr) scroll(scrollForButton(event.button.button, shift != 0));
                if (stamp == nullptr) break;  // a view's clicks stamp nothing
                if (watched != nullptr)
                    clicks().push_back({static_cast<Sint16>(event.button.x),
                                        static_cast<Sint16>(event.button.y), 0, 0});
                SDL_Rect where = stampRect(event.button.x, event.button.y, stamp->w, stamp->h);
                if (blitReported(stamp, &where, screen))
                    SDL_UpdateRects(screen, 1, &where);  // just the clipped area
                break;
            }
            default: break;
        }
    }
}
