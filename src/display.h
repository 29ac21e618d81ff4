#pragma once

#include "composition.h"

#include <string>
#include <vector>

// What the environment offers for a window that a person can see.
struct DisplayFacts {
    bool x11 = false;          // DISPLAY is set
    bool wayland = false;      // waylandSocketPath names a socket
    bool kmsdrm = false;       // a DRM card device exists
    bool framebuffer = false;  // a framebuffer device exists
};

// The video drivers to try, in SDL's own order of preference, when the user
// named none: only those that show a window to a person, never a text
// terminal (libcaca, aalib) or an invisible one (offscreen, dummy).
std::vector<std::string> displayDriversToTry(const DisplayFacts& facts);

// True when the directory (/dev/dri) holds a DRM card device, not only render nodes.
bool hasDrmCard(const char* directory);

// Where a Wayland client would connect: WAYLAND_DISPLAY when it is an
// absolute path, else that name (wayland-0 when unset) under XDG_RUNTIME_DIR;
// empty when neither gives a path (libwayland would then complain and fail).
std::string waylandSocketPath(const char* waylandDisplay, const char* runtimeDir);

// The message of a preview none of whose drivers started: what was tried, or,
// when the environment offered none, how to offer one.
std::string noDisplayMessage(const std::vector<std::string>& tried);

// What a window manager tells of the room it gives a window: its work area
// (the screen less its panels) and the frame it draws around a window, each
// where it says so.
struct WindowManagerRoom {
    bool hasWorkArea = false;
    Place workAreaAt;
    ImageSize workArea;
    bool hasFrame = false;
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The largest window whose frame the screen shows whole: the work area (else
// the screen) less the frame around the window; none of a side below 1.
ImageSize windowRoomIn(ImageSize screen, const WindowManagerRoom& manager);

// The room for a view's window on this display: on X11 as the window manager
// tells it (_NET_WORKAREA, and _NET_FRAME_EXTENTS asked for with
// _NET_REQUEST_FRAME_EXTENTS), read on a connection of the program's own;
// elsewhere, or without a window manager, the screen's size. None where SDL
// knows no screen size. Where the window manager tells its work area, at
// (where given) is the work area's corner, where a window that fills it goes.
ImageSize windowRoom(Place* at = nullptr);

// Asks SDL to put the window it makes next at (SDL_VIDEO_WINDOW_POS), unless
// the user chose a place.
void placeWindowAt(Place at);

// True for the driver whose video start makes Xlib read its Compose table
// (named in any case, as SDL matches names).
bool driverReadsXlibComposeTable(const char* driver);

// Starts SDL for the run: for a dump without its video subsystem (it needs no
// display), for a preview with the driver SDL_VIDEODRIVER names or else the
// first of displayDriversToTry that starts. Ends the run with status 2 when
// none does.
void startSdl(bool withVideo);

// When the preview's display is an X server: a lost connection ends the run
// with a message and status 2 rather than Xlib's own exit.
void watchDisplayConnection();

// Xlib's display, kept out of this header: its macros clash with other code.
struct _XDisplay;

// A preview's connections to its X server (either runtime): SDL's own, whose
// events SDL reads and on which the event loop waits, and the program's own
// watch of the preview's windows, which tells of their destruction by another
// client (SDL hands that on to no one). Both null on any other driver; the
// watch is null when it cannot be opened. From this call on the preview's
// windows are known to endPreviewIfDisplayIsGone.
struct PreviewX {
    _XDisplay* sdl = nullptr;
    _XDisplay* watch = nullptr;
};
PreviewX watchPreviewWindows();

// Reads what the watch holds: a preview window's destruction marks it gone.
void readWindowWatch(_XDisplay* watch);

// Ends the run when the X server reported trouble since the start: the
// preview's window destroyed by another client ends it as a closed window
// does (status 0, silently); any other protocol error with its message (the
// lost display's words, then Xlib's text of the error) and status 2. Either
// way after the orderly release.
void endPreviewIfDisplayIsGone();
