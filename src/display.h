#pragma once

#include <string>
#include <vector>

// What the environment offers for a window that a person can see.
struct DisplayFacts {
    bool x11 = false;          // DISPLAY is set
    bool wayland = false;      // WAYLAND_DISPLAY is set, or the default socket exists
    bool kmsdrm = false;       // a DRM card device exists
    bool framebuffer = false;  // a framebuffer device exists
};

// The video drivers to try, in SDL's own order of preference, when the user
// named none: only those that show a window to a person, never a text
// terminal (libcaca, aalib) or an invisible one (offscreen, dummy).
std::vector<std::string> displayDriversToTry(const DisplayFacts& facts);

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
