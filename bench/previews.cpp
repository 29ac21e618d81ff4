#include "previews.h"

#include "runs.h"
#include "x_windows.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

int errorsIgnored(Display*, XErrorEvent*) { return 0; }

namespace {

struct Region {
    int x, y, w, h;
};

// Dark pixels, as text on the light background makes them.
int darkPixels(Display* dpy, Window w, Region r) {
    XImage* image = XGetImage(dpy, w, r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int dark = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384) ++dark;
        }
    XDestroyImage(image);
    return dark;
}

// The caption at the top left and the text across the middle, on a window
// already cleared to its light background (a mapped window starts black).
bool captionAndTextShown(Display* dpy, Window w) {
    return darkPixels(dpy, w, {639, 479, 1, 1}) == 0 && darkPixels(dpy, w, {4, 0, 80, 240}) >= 20 &&
           darkPixels(dpy, w, {0, 200, 640, 80}) >= 20;
}

Window viewableWindow(Display* dpy) { return findTopLevelWindow(dpy, 640, 480, ""); }

void pointerTo(Display* dpy, Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, 0, rx, ry, CurrentTime);
}

std::map<std::string, double> readPhases(const std::string& path, Clock::time_point start) {
    std::map<std::string, double> phases;
    std::ifstream in(path);
    const double startNs =
        std::chrono::duration<double, std::nano>(start.time_since_epoch()).count();
    std::string name;
    double ns = 0;
    while (in >> name >> ns) phases.emplace(name, (ns - startNs) / 1e6);
    return phases;
}

double smapsField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1);
    return -1;
}

// How long an idle preview is watched for its wake-ups.
constexpr int kIdleMs = 2000;

}  // namespace

Run runPreview(Display* dpy, const Program& p, int clicks, bool idle, const std::string& phaseLog) {
    Run r;
    ChildProcess::Options options = optionsOf(p);
    options.env["DISPLAY"] = DisplayString(dpy);
    options.stdoutFile = "/dev/null";
    if (!phaseLog.empty()) {
        std::remove(phaseLog.c_str());
        options.env["PHASE_LOG"] = phaseLog;
        options.env["LD_PRELOAD"] = PHASE_SHIM;
    }
    std::fflush(stdout);  // the child must not write the table's buffered lines again
    const Clock::time_point start = Clock::now();
    ChildProcess app(options);
    // Polling the server hard would slow the program's own round trips: until
    // a window maps, wait for the map event; then look at its pixels each 0.5 ms.
    Window w = 0;
    while (msSince(start) < 20000) {
        if (w == 0) {
            pollfd x = {ConnectionNumber(dpy), POLLIN, 0};
            if (XPending(dpy) == 0) poll(&x, 1, 5);
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
            }
            w = viewableWindow(dpy);
        } else if (captionAndTextShown(dpy, w)) {
            r.firstFrame = msSince(start);
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            w = viewableWindow(dpy);  // SDL 2 may replace its first window with another
        }
        if (!app.running()) {
            // Read all it said before saying why.
            const int status = app.wait();
            std::fprintf(stderr, "bench: %s ended before its first frame (status %d): %s\n",
                         p.label.c_str(), status,
                         app.err().empty() ? "nothing on standard error\n" : app.err().c_str());
            return r;
        }
    }
    if (r.firstFrame < 0)
        std::fprintf(stderr, "bench: %s: no first frame in 20 s (window %s)\n", p.label.c_str(),
                     w != 0 ? "mapped" : "not mapped");
    if (r.firstFrame >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // settled, waiting
        r.pss = smapsField(app.pid(), "Pss");
        r.dirty = smapsField(app.pid(), "Private_Dirty");
    }
    if (r.firstFrame >= 0 && idle) {
        const long before = voluntaryContextSwitches(app.pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        r.idleWakeups = (voluntaryContextSwitches(app.pid()) - before) * 1000.0 / kIdleMs;
    }
    if (r.firstFrame >= 0 && clicks > 0) {
        // Earlier stamps in one row, the last one below them where none reaches.
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < clicks; ++i) {
            const bool last = i == clicks - 1;
            pointerTo(dpy, w, last ? 320 : 80 + (i * 37) % 480, last ? 440 : 360);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        }
        XFlush(dpy);
        while (msSince(first) < 20000) {
            if (darkPixels(dpy, w, {200, 434, 240, 12}) >= 20) {
                r.perStamp = msSince(first) / clicks;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (w != 0) {
        pointerTo(dpy, w, 320, 240);
        const KeyCode key = XKeysymToKeycode(dpy, p.quitKey);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        XFlush(dpy);
    }
    app.wait(std::chrono::seconds(5));  // killed if the key did not end it
    if (!phaseLog.empty()) r.phases = readPhases(phaseLog, start);
    // Let the server finish with the client that left before the next one starts.
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return r;
}
