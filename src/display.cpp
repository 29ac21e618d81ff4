#include "display.h"

#include "shutdown.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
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

ImageSize windowRoomIn(ImageSize screen, const WindowManagerRoom& manager) {
    ImageSize room = manager.hasWorkArea ? manager.workArea : screen;
    if (manager.hasFrame) {
        room.width -= manager.left + manager.right;
        room.height -= manager.top + manager.bottom;
    }
    return {std::max(1, room.width), std::max(1, room.height)};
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

}  // namespace

bool hasDrmCard(const char* directory) {
    DIR* dir = opendir(directory);
    if (dir == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "card", 4) == 0) found = true;
    closedir(dir);
    return found;
}

namespace {

DisplayFacts observedDisplayFacts() {
    DisplayFacts facts;
    facts.x11 = isSet("DISPLAY");
    facts.wayland =
        isSocket(waylandSocketPath(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")));
    facts.kmsdrm = hasDrmCard("/dev/dri");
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

// What the X server's errors said: Xlib calls the handler in the middle of
// SDL's own calls, where nothing may be released, so the event loop acts on it.
struct DisplayTrouble {
    bool windowGone = false;
    bool failed = false;
    std::string text;                    // Xlib's text of the first other error
    std::vector<unsigned long> windows;  // the preview's, once it has them
};

DisplayTrouble& trouble() {
    static DisplayTrouble t;
    return t;
}

bool isPreviewWindow(unsigned long window) {
    const std::vector<unsigned long>& w = trouble().windows;
    return window != 0 && std::find(w.begin(), w.end(), window) != w.end();
}

// Installed before SDL's video starts, so that both runtimes hand on to it the
// errors they do not expect themselves (Xlib's own handler would print and end
// the process with status 1, a rejected command line's).
extern "C" int displayError(Display* display, XErrorEvent* error) {
    DisplayTrouble& t = trouble();
    if (t.windowGone || t.failed) return 0;  // the first error says what happened
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        isPreviewWindow(error->resourceid)) {
        t.windowGone = true;
        return 0;
    }
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    t.text = text;
    t.failed = true;
    return 0;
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
    if (withVideo) {
        preferSoftwareRendering();
        XSetErrorHandler(displayError);
    }
    if (withVideo && !isSet("SDL_VIDEODRIVER")) {
        std::vector<std::string> tried;
        if (!startVideoOnADisplay(tried)) {
            fail(kStatusFailed, "%s", noDisplayMessage(tried).c_str());  // holds nothing yet
        }
    } else if (withVideo ? !startVideo(std::getenv("SDL_VIDEODRIVER")) : SDL_Init(0) < 0) {
        failLibrary(kStatusFailed, "Couldn't initialize SDL");
    }
}

namespace {

// SDL's video runs on its X11 driver (either runtime's).
bool onX11Driver() {
    char name[32] = "";
    return SDL_VideoDriverName(name, sizeof name) != nullptr && std::strcmp(name, "x11") == 0;
}

}  // namespace

namespace {

// count CARDINALs of the property, or false where it is not set so.
bool readCardinals(Display* d, Window w, const char* name, long* values, long count,
                   long from = 0) {
    const Atom atom = XInternAtom(d, name, True);
    if (atom == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(d, w, atom, from, count, False, XA_CARDINAL, &type,
                                         &format, &items, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 &&
                      items == static_cast<unsigned long>(count);
    if (read)
        for (long i = 0; i < count; ++i) values[i] = reinterpret_cast<long*>(data)[i];
    if (data != nullptr) XFree(data);
    return read;
}

bool supports(Display* d, const char* name) {
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom wanted = XInternAtom(d, name, True);
    if (supported == 0 || wanted == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &items, &after, &data) == Success &&
        type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < items; ++i)
            found = found || reinterpret_cast<Atom*>(data)[i] == wanted;
    if (data != nullptr) XFree(data);
    return found;
}

// The frame the window manager would draw around a window, asked of it for a
// window never mapped; false where it does not answer within a moment.
bool askFrameExtents(Display* d, WindowManagerRoom& room) {
    if (!supports(d, "_NET_REQUEST_FRAME_EXTENTS")) return false;
    const Window root = DefaultRootWindow(d);
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // Of a fixed size, as SDL's window is: a window manager frames such a
    // window without the handles it gives one that can be resized.
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->min_height = hints->max_height = 1;
        XSetWMNormalHints(d, probe, hints);
        XFree(hints);
    }
    XSelectInput(d, probe, PropertyChangeMask);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(d);
    long extents[4] = {0, 0, 0, 0};
    bool answered = false;
    for (int waited = 0; !answered && waited < 500; waited += 10) {
        answered = readCardinals(d, probe, "_NET_FRAME_EXTENTS", extents, 4);
        if (answered) break;
        pollfd fd = {ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 10);
        XEvent event;
        while (XCheckWindowEvent(d, probe, PropertyChangeMask, &event)) {
        }
    }
    XDestroyWindow(d, probe);
    if (!answered) return false;
    room.hasFrame = true;
    room.left = static_cast<int>(extents[0]);
    room.right = static_cast<int>(extents[1]);
    room.top = static_cast<int>(extents[2]);
    room.bottom = static_cast<int>(extents[3]);
    return true;
}

WindowManagerRoom readWindowManagerRoom() {
    WindowManagerRoom room;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return room;
    const Window root = DefaultRootWindow(d);
    long desktop = 0;
    if (!readCardinals(d, root, "_NET_CURRENT_DESKTOP", &desktop, 1)) desktop = 0;
    long area[4] = {0, 0, 0, 0};
    if (readCardinals(d, root, "_NET_WORKAREA", area, 4, 4 * desktop) && area[2] > 0 &&
        area[3] > 0) {
        room.hasWorkArea = true;
        room.workAreaAt = {static_cast<int>(area[0]), static_cast<int>(area[1])};
        room.workArea = {static_cast<int>(area[2]), static_cast<int>(area[3])};
    }
    askFrameExtents(d, room);
    XCloseDisplay(d);
    return room;
}

}  // namespace

ImageSize windowRoom(Place* at) {
    const SDL_VideoInfo* screen = SDL_GetVideoInfo();
    if (screen == nullptr || screen->current_w <= 0 || screen->current_h <= 0) return {};
    const ImageSize size = {screen->current_w, screen->current_h};
    if (!onX11Driver()) return size;
    const WindowManagerRoom manager = readWindowManagerRoom();
    if (at != nullptr && manager.hasWorkArea) *at = manager.workAreaAt;
    return windowRoomIn(size, manager);
}

void placeWindowAt(Place at) {
    if (isSet("SDL_VIDEO_WINDOW_POS")) return;
    setenv("SDL_VIDEO_WINDOW_POS", (std::to_string(at.x) + "," + std::to_string(at.y)).c_str(), 1);
}

void watchDisplayConnection() {
    if (onX11Driver()) XSetIOErrorHandler(displayLost);
}

PreviewX watchPreviewWindows() {
    if (!onX11Driver()) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return {};
    trouble().windows = {info.info.x11.window, info.info.x11.wmwindow, info.info.x11.fswindow};
    // SDL hands on no window's destruction, so a connection of the program's
    // own asks to be told of it; the server tells every client that asks.
    Display* watch = XOpenDisplay(XDisplayString(info.info.x11.display));
    if (watch == nullptr) return {info.info.x11.display, nullptr};
    runResources().windowWatch = watch;
    for (const unsigned long window : trouble().windows)
        if (window != 0) XSelectInput(watch, window, StructureNotifyMask);
    XFlush(watch);
    return {info.info.x11.display, watch};
}

void readWindowWatch(_XDisplay* watch) {
    if (watch == nullptr) return;
    while (XPending(watch) > 0) {
        XEvent event;
        XNextEvent(watch, &event);
        // What SDL then does to a window it lost is no error of the run's.
        if (event.type == DestroyNotify && isPreviewWindow(event.xdestroywindow.window))
            trouble().windowGone = true;
    }
}

void endPreviewIfDisplayIsGone() {
    const DisplayTrouble& t = trouble();
    if (t.windowGone) {
        // sdl12-compat reports itself as 1.2.50 or later.
        runResources().videoWaitsOnDeadWindow = SDL_Linked_Version()->patch >= 50;
        shutdownAndExit(kStatusOk);
    }
    if (t.failed) fail(kStatusFailed, "Couldn't keep the display: %s\n", t.text.c_str());
}
