/*
 * Starts a virtual X server, finds a program's window on it, sends that window input and reads its
 * pixels back. XServer owns the one Xlib connection; PreviewWindow copies its pointer, so a
 * PreviewWindow must not be used once the server has been stopped. Openbox is started on a running
 * server when a test needs frames around windows. Waiting is done by polling against a
 * steady-clock deadline, and most waits report a timeout in their result instead of throwing.
 * Requests are followed by XSync so that the server has handled them before the caller goes on.
 */
#include "x_session.h"

#include "fixtures.h"
#include "x_windows.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

namespace {

// Reads one byte at a time so that poll guards each read and nothing after the newline is taken.
// The limit covers the whole line, because the time left is worked out again for each byte. On
// timeout, end of file or an error it returns what has arrived so far, which may be empty.
std::string readLineWithin(int fd, std::chrono::milliseconds limit) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        if (read(fd, &c, 1) != 1) break;
        line += c;
    }
    return line;
}

// A window that vanishes while the test reads it (the run ended) is an
// error of that request only, not a reason to abort the test.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // Taken before the fork, so that the child has a value to compare its parent with.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The server never outlives the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is only sent for a parent that dies after prctl. If the test ended
        // between fork and prctl, the child has already been given another parent and must exit by
        // itself.
        if (getppid() != parent) _exit(125);
        close(fds[0]);
        // The write end stays open across execl, and its number goes along as text so that the
        // started program can report its display there.
        const std::string fd = std::to_string(fds[1]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // It becomes Xvfb: the process id is the server's.
        execl(VIRTUAL_X_SERVER, "virtual-x-server", "start", fd.c_str(), "1024x768x24",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and buffered output
        // that the child copied from the test process.
        _exit(127);
    }
    // With the parent's copy of the write end closed, a child that dies early gives end of file at
    // once instead of using up the 20 seconds.
    close(fds[1]);
    const std::string line = readLineWithin(fds[0], std::chrono::seconds(20));
    close(fds[0]);
    if (line.empty()) {
        // A constructor that throws gets no destructor call, so the child has to be ended here.
        stop();
        throw std::runtime_error("Xvfb did not report a display");
    }
    // Drops the newline and adds the colon: "99\n" becomes ":99".
    display_ = ":" + line.substr(0, line.size() - 1);
    // The handler is process-wide in Xlib, so it holds for other connections of the test too.
    XSetErrorHandler(ignoreXError);
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr) {
        stop();
        throw std::runtime_error("cannot connect to " + display_);
    }
}

XServer::~XServer() { stop(); }

void XServer::stop() {
    // The test's own connection first: Xlib would end the test on a lost one.
    if (connection_ != nullptr) XCloseDisplay(connection_);
    connection_ = nullptr;
    if (pid_ <= 0) return;
    runCommand({VIRTUAL_X_SERVER, "stop", std::to_string(pid_)});
    // Reaps the child so that no zombie is left. With pid_ then at -1, a second call, such as the
    // destructor's after an explicit stop, returns early.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void XServer::watchWindows() {
    XSelectInput(connection_, DefaultRootWindow(connection_), SubstructureNotifyMask);
    // Once this returns the server has the selection, so a window mapped afterwards is reported.
    // False keeps events that are already queued.
    XSync(connection_, False);
    mapped_ = 0;
}

// The sync brings in events the server has already sent, then the queue is emptied without
// blocking. The count is kept in mapped_ and so grows over calls until watchWindows resets it.
// Events of other types are dropped here, so followTitleUntilMapped will not see them later.
int XServer::windowsMapped() {
    XSync(connection_, False);
    while (XPending(connection_) > 0) {
        XEvent e;
        XNextEvent(connection_, &e);
        if (e.type == MapNotify) ++mapped_;
    }
    return mapped_;
}

// Needs the selection made by watchWindows, since creations and maps arrive as events on the root
// window. A title set once before the map and changed once after it gives setBefore 1 and setAfter
// 1. If no followed window is mapped within the limit, the result keeps its defaults, with mapped
// false.
XServer::TitleAtMap XServer::followTitleUntilMapped(std::chrono::milliseconds limit,
                                                    std::chrono::milliseconds grace) {
    TitleAtMap seen;
    const Atom wmName = XInternAtom(connection_, "WM_NAME", False);
    // Each window followed from its creation: some are never mapped (classic
    // SDL's full-screen window), so what counts is the one that is.
    std::map<Window, TitleAtMap> created;
    Window mapped = 0;
    // Not const: the map replaces what is left of the limit with the grace period, during which
    // later title changes are counted.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XPending(connection_) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        XEvent e;
        XNextEvent(connection_, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(connection_)) {
            // With the server held, its title so far and whether it is mapped
            // yet are one moment's; its changes from then on arrive in order
            // with its map.
            const Window w = e.xcreatewindow.window;
            XGrabServer(connection_);
            XSelectInput(connection_, w, PropertyChangeMask);
            XWindowAttributes a = {};
            const bool unmapped =
                XGetWindowAttributes(connection_, w, &a) != 0 && a.map_state == IsUnmapped;
            // Of any type: SDL 2 sets WM_NAME as UTF8_STRING, which XFetchName
            // does not return, so a title set before this look went unseen.
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* name = nullptr;
            // One 32-bit unit is enough to tell whether there is a title. For ten bytes of text,
            // items is 4 and left is 6; an empty property gives 0 for both.
            const bool titled =
                XGetWindowProperty(connection_, w, wmName, 0, 1, False, AnyPropertyType, &type,
                                   &format, &items, &left, &name) == Success &&
                type != 0 && items + left > 0;
            if (name != nullptr) XFree(name);
            XUngrabServer(connection_);
            XSync(connection_, False);
            TitleAtMap& followed = created[w];
            // False as well when the window was already gone at this look.
            followed.inTime = unmapped;
            followed.setBefore = titled ? 1 : 0;
        } else if (e.type == PropertyNotify && e.xproperty.atom == wmName) {
            const auto followed = created.find(e.xproperty.window);
            if (mapped != 0 && e.xproperty.window == mapped)
                ++seen.setAfter;
            else if (mapped == 0 && followed != created.end())
                ++followed->second.setBefore;
        } else if (e.type == MapNotify && mapped == 0 && created.count(e.xmap.window) != 0) {
            mapped = e.xmap.window;
            seen = created[mapped];
            seen.mapped = true;
            // From here on the loop only counts title changes of this window, and later maps are
            // ignored.
            deadline = std::chrono::steady_clock::now() + grace;
        }
    }
    return seen;
}

Openbox::Openbox(XServer& server) {
    ChildProcess::Options wm;
    wm.program = "/bin/sh";
    // With exec the shell is replaced by openbox, so the process held in process_ is openbox
    // itself and not a shell around it.
    wm.argv = {"sh", "-c", "exec /usr/bin/openbox >/dev/null 2>&1"};
    wm.env = {{"DISPLAY", server.display()}};
    process_.emplace(wm);
    started_ = server.waitForWindowManager(std::chrono::seconds(5));
}

PreviewWindow::PreviewWindow(const XServer& server, std::chrono::milliseconds limit,
                             const std::string& windowClass, long pid, int width, int height)
    : dpy_(server.connection()), width_(width), height_(height) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const Window root = DefaultRootWindow(dpy_);
    while (window_ == 0 && std::chrono::steady_clock::now() < deadline) {
        window_ = findTopLevelWindow(dpy_, width_, height_, windowClass, pid);
        if (window_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (window_ != 0) {
        Window child;
        // Turns the window's top left corner into root coordinates, which XTest motion needs. This
        // is done once, so pointer positions are off if the window is moved later.
        XTranslateCoordinates(dpy_, window_, root, 0, 0, &originX_, &originY_, &child);
    }
}

Frame PreviewWindow::grab() const {
    Frame f;
    XImage* image = XGetImage(dpy_, window_, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    // The frame stays 0x0 with no pixels when the window cannot be read. firstDifference then
    // reports it as different from any real frame, so waitFor keeps trying.
    if (image == nullptr) return f;
    f.width = image->width;
    f.height = image->height;
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.pixels[static_cast<size_t>(y) * f.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return f;
}

std::string PreviewWindow::property(const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string bytes;
    // The length counts 32-bit units, so up to 262144 bytes are read and a longer value is cut
    // there.
    if (XGetWindowProperty(dpy_, window_, XInternAtom(dpy_, name, False), 0, 1 << 16, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8) bytes.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return bytes;
}

// Grabs at least once, even with a limit of zero. The caller must compare the returned frame
// itself, as a timeout is not marked in any other way.
Frame PreviewWindow::waitFor(const Frame& expected, std::chrono::milliseconds limit,
                             const Box& ignored) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Frame f = grab();
    while (firstDifference(f, expected, ignored) >= 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f = grab();
    }
    return f;
}

void PreviewWindow::moveTo(int x, int y) const {
    XTestFakeMotionEvent(dpy_, 0, originX_ + x, originY_ + y, CurrentTime);
    XSync(dpy_, False);
}

void PreviewWindow::moveOutside() const {
    // Root coordinates near the lower right corner of the 1024x768 screen that the constructor of
    // XServer asks for.
    XTestFakeMotionEvent(dpy_, 0, 1000, 760, CurrentTime);
    XSync(dpy_, False);
}

void PreviewWindow::button(bool press, unsigned int which) const {
    XTestFakeButtonEvent(dpy_, which, press ? True : False, CurrentTime);
    if (!burst_) XSync(dpy_, False);
}

void PreviewWindow::click(int x, int y, unsigned int which) const {
    moveTo(x, y);
    button(true, which);
    button(false, which);
}

// The keymap is a flat table with perCode keysyms for each keycode, starting at low. With low 8
// and perCode 7, level 1 of keycode 10 is entry (10 - 8) * 7 + 1 = 15. Zero can mean "none yet"
// because X keycodes start at 8.
unsigned char keycodeFor(Display* dpy, unsigned long keysym) {
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(dpy, &low, &high);
    KeySym* map = XGetKeyboardMapping(dpy, low, high - low + 1, &perCode);
    auto at = [&](int code, int level) { return map[(code - low) * perCode + level]; };
    int found = 0, shifted = 0, spare = 0;
    for (int c = low; c <= high; ++c) {
        bool empty = true;
        for (int k = 0; k < perCode; ++k) {
            // Level 0 is what the key gives without modifiers; a match at any other level is only
            // second choice. The scan does not stop early, so the highest matching keycode wins.
            if (at(c, k) == keysym) (k == 0 ? found : shifted) = c;
            empty = empty && at(c, k) == NoSymbol;
        }
        if (empty) spare = c;
    }
    // A key with the keysym at a shifted level is reused only if its first level is empty, so that
    // no working key loses its plain meaning.
    const int code = found != 0                                   ? found
                     : shifted != 0 && at(shifted, 0) == NoSymbol ? shifted
                                                                  : spare;
    XFree(map);
    if (code != found) {
        KeySym sym = keysym;
        // Changes the keymap for every client of the server. The sync makes sure it is in place
        // before the key is used.
        XChangeKeyboardMapping(dpy, code, 1, &sym, 1);
        XSync(dpy, False);
    }
    return static_cast<unsigned char>(code);
}

void PreviewWindow::key(bool press, unsigned long keysym) const {
    // The first use of a keysym asks the server and may rewrite the keymap; later uses only look
    // in the map.
    auto known = keycodes_.find(keysym);
    if (known == keycodes_.end()) known = keycodes_.emplace(keysym, keycodeFor(dpy_, keysym)).first;
    XTestFakeKeyEvent(dpy_, known->second, press ? True : False, CurrentTime);
    if (!burst_) XSync(dpy_, False);
}

// While the server is grabbed, requests of other clients wait. With burst_ set, button and key
// leave out their own sync, and the final sync sends out whatever is still buffered after the
// release.
void PreviewWindow::inOneBurst(const std::function<void()>& act) const {
    XGrabServer(dpy_);
    burst_ = true;
    act();
    burst_ = false;
    XUngrabServer(dpy_);
    XSync(dpy_, False);
}

void PreviewWindow::coverAndUncover() const {
    const Window root = DefaultRootWindow(dpy_);
    XSetWindowAttributes attributes = {};
    // Keeps a window manager from framing or placing the cover, so it lands exactly on the given
    // origin.
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF00FF;
    const Window cover =
        XCreateWindow(dpy_, root, originX_, originY_, 640, 480, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(dpy_, cover);
    XSync(dpy_, False);
    // Read off the screen: what the program's window holds where it is covered is undefined.
    auto covered = [&] {
        // Looks at one pixel in the middle of the 640x480 cover. Magenta there shows that the
        // server has painted it.
        XImage* image =
            XGetImage(dpy_, root, originX_ + 320, originY_ + 240, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const bool magenta = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFF00FF;
        XDestroyImage(image);
        return magenta;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!covered() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    XDestroyWindow(dpy_, cover);
    XSync(dpy_, False);
}

void PreviewWindow::unmapAndMap() const {
    XUnmapWindow(dpy_, window_);
    XSync(dpy_, False);
    XMapWindow(dpy_, window_);
    XSync(dpy_, False);
    XWindowAttributes a = {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Also ends when the attributes cannot be read, as for a window that has been destroyed.
    while (XGetWindowAttributes(dpy_, window_, &a) != 0 && a.map_state != IsViewable &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The focus went with the unmapped window; a window manager gives it back.
    XSetInputFocus(dpy_, window_, RevertToPointerRoot, CurrentTime);
    XSync(dpy_, False);
}

void PreviewWindow::requestClose() const {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask X delivers the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(dpy_, window_, False, NoEventMask, &e);
    XSync(dpy_, False);
}

bool XServer::waitForWindowManager(std::chrono::milliseconds limit) {
    const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
    // One deadline for both phases: if no window manager names itself in time, the second loop is
    // never entered and the result is false.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool named =
            XGetWindowProperty(connection_, DefaultRootWindow(connection_), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
            items == 1;
        XFree(data);
        if (named) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Named before it handles map requests (openbox drops those that come
    // while it starts): windows of the test's own, each mapped and given a
    // moment, until one is framed.
    const Window root = DefaultRootWindow(connection_);
    bool framed = false;
    while (!framed && std::chrono::steady_clock::now() < deadline) {
        const Window probe = XCreateSimpleWindow(connection_, root, 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(connection_, probe);
        XSync(connection_, False);
        // Each probe gets 20 looks 10 ms apart, about 200 ms. A map request dropped during startup
        // is not repeated, so a fresh probe is needed after that.
        for (int look = 0; look < 20 && !framed; ++look) {
            Window top = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            // A window manager frames a window by giving it a new parent, so a parent other than
            // the root means framed.
            framed = XQueryTree(connection_, probe, &top, &parent, &children, &count) != 0 &&
                     parent != root;
            XFree(children);
            if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(connection_, probe);
        XSync(connection_, False);
    }
    return framed;
}

bool PreviewWindow::waitUntilFramed(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        const bool asked = XQueryTree(dpy_, window_, &root, &parent, &children, &count) != 0;
        XFree(children);
        // A failed query does not end the wait; it is tried again until the limit.
        if (asked && parent != root) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void PreviewWindow::destroy() const {
    XDestroyWindow(dpy_, window_);
    XSync(dpy_, False);
}

// Frames of different size count as different at index 0, whatever ignored covers. Otherwise the
// index is turned back into a position for the box: in a frame 640 wide, 1283 is x 3, y 2.
long firstDifference(const Frame& a, const Frame& b, const Box& ignored) {
    if (a.width != b.width || a.height != b.height) return 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i] &&
            !ignored.holds(static_cast<int>(i % a.width), static_cast<int>(i / a.width)))
            return static_cast<long>(i);
    return -1;
}
