#pragma once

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
