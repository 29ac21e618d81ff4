#include "display.h"

#include "shutdown.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>

std::vector<std::string> displayDriversToTry(const DisplayFacts& facts) {
    std::vector<std::string> drivers;
    if (facts.x11) drivers.push_back("x11");
    if (facts.wayland) drivers.push_back("wayland");
    if (facts.kmsdrm) drivers.push_back("kmsdrm");
    if (facts.framebuffer) {
        drivers.push_back("fbcon");
        drivers.push_back("directfb");
    }
    return drivers;
}

std::string waylandSocketPath(const char* waylandDisplay, const char* runtimeDir) {
    const std::string name =
        waylandDisplay != nullptr && *waylandDisplay != '\0' ? waylandDisplay : "wayland-0";
    if (name[0] == '/') return name;
    if (runtimeDir == nullptr || *runtimeDir == '\0') return "";
    return std::string(runtimeDir) + "/" + name;
}

std::string noDisplayMessage(const std::vector<std::string>& tried) {
    if (tried.empty())
        return "Couldn't initialize SDL: no display (set DISPLAY, or choose a driver with "
               "SDL_VIDEODRIVER)\n";
    std::string list;
    for (const std::string& driver : tried) list += (list.empty() ? "" : ", ") + driver;
    return "Couldn't initialize SDL: no display could be opened (tried " + list + ")\n";
}

bool driverReadsXlibComposeTable(const char* driver) {
    return driver != nullptr && strcasecmp(driver, "x11") == 0;
}

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool isSocket(const std::string& path) {
    struct stat st = {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool hasDrmCard() {
    DIR* dir = opendir("/dev/dri");
    if (dir == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "card", 4) == 0) found = true;
    closedir(dir);
    return found;
}

DisplayFacts observedDisplayFacts() {
    DisplayFacts facts;
    facts.x11 = isSet("DISPLAY");
    facts.wayland =
        isSocket(waylandSocketPath(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")));
    facts.kmsdrm = hasDrmCard();
    facts.framebuffer = exists("/dev/fb0") || isSet("SDL_FBDEV");
    return facts;
}

// SDL's X11 video start opens an input method, for which Xlib reads the
// locale's whole Compose table (thousands of lines for UTF-8 locales, about a
// third of the time to the first frame). The preview reads no typed text, so
// an empty table will do; a table the user chose stays. Only for X11: on
// Wayland, xkbcommon reads the same variable and complains about /dev/null
// (not a regular file) on every run.
bool startVideo(const char* driver) {
    const bool skipComposeTable = driverReadsXlibComposeTable(driver) && !isSet("XCOMPOSEFILE");
    if (skipComposeTable) setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (SDL_Init(SDL_INIT_VIDEO) >= 0) return true;
    if (skipComposeTable) unsetenv("XCOMPOSEFILE");  // the next driver tried may not be X11
    return false;
}

// Without a driver named, SDL falls back on a text terminal (whose library may
// end the process or take the terminal over inside SDL_Init) or an invisible
// window: so the choice is made here, before its video starts.
// tried receives the drivers that would not start, in the order tried.
bool startVideoOnADisplay(std::vector<std::string>& tried) {
    for (const std::string& driver : displayDriversToTry(observedDisplayFacts())) {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        if (startVideo(driver.c_str())) return true;
        // sdl12-compat forgets a failed video start only this way: after SDL_Quit
        // alone its next SDL_Init reports success and starts nothing.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        tried.push_back(driver);
    }
    return false;
}

// On sdl12-compat, SDL 2 would otherwise put its OpenGL renderer (and with it
// the whole Mesa stack) behind the 8-bit window: several times the start-up
// time and memory of its software renderer, for the same pixels. Classic SDL
// reads neither variable. A value the user set is kept.
void preferSoftwareRendering() {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

extern "C" int displayLost(Display*) {
    static const char kMessage[] =
        "Couldn't keep the display: the connection to the X server was lost\n";
    // The connection is gone: nothing of SDL's can be released through it.
    ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
    (void)ignored;
    _exit(kStatusFailed);
}

}  // namespace

void startSdl(bool withVideo) {
    if (withVideo) preferSoftwareRendering();
    if (withVideo && !isSet("SDL_VIDEODRIVER")) {
        std::vector<std::string> tried;
        if (!startVideoOnADisplay(tried)) {
            fail(kStatusFailed, "%s", noDisplayMessage(tried).c_str());  // holds nothing yet
        }
    } else if (withVideo ? !startVideo(std::getenv("SDL_VIDEODRIVER")) : SDL_Init(0) < 0) {
        reportLibraryError("Couldn't initialize SDL: %s\n");
        shutdownAndExit(kStatusFailed);
    }
}

void watchDisplayConnection() {
    char name[32] = "";
    if (SDL_VideoDriverName(name, sizeof name) != nullptr && std::strcmp(name, "x11") == 0)
        XSetIOErrorHandler(displayLost);
}
