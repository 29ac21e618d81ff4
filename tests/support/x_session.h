#pragma once

#include <sys/types.h>

#include "child_process.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool) clash with GoogleTest.
struct _XDisplay;

// A private virtual X server for one test: started with -displayfd so that
// parallel tests never collide, ended by its own process id, and killed by
// the kernel if the test process dies first.
class XServer {
  public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }
    _XDisplay* connection() const { return connection_; }

    // Ends the server now, as a crashed or closed X session would.
    void stop();

    // Waits until a window manager names itself on the root window
    // (_NET_SUPPORTING_WM_CHECK) and frames a window mapped after that; false
    // when none does in time.
    bool waitForWindowManager(std::chrono::milliseconds limit);

    // Counts the top-level windows that clients map (show) from now on; SDL
    // creates its windows when video starts but maps them only for a screen.
    void watchWindows();
    int windowsMapped();

    // After watchWindows: follows the top-level windows clients create until
    // one is mapped, and says how its title (WM_NAME) changed around the map,
    // as a window manager framing it would see.
    struct TitleAtMap {
        bool mapped = false;
        bool inTime = false;  // looked at before it was mapped: setBefore can be trusted
        int setBefore = 0;    // WM_NAME set (already, or by a change) before the map
        int setAfter = 0;     // changed after it, within the grace period
    };
    TitleAtMap followTitleUntilMapped(std::chrono::milliseconds limit,
                                      std::chrono::milliseconds grace);

  private:
    pid_t pid_ = -1;
    std::string display_;
    _XDisplay* connection_ = nullptr;
    int mapped_ = 0;
};

// 0xRRGGBB pixels, row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A rectangle of a frame left out of comparisons.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool holds(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// openbox managing the server's windows, its output to nowhere (a pipe
// nobody reads would stop it when full); started() once it frames windows.
class Openbox {
  public:
    explicit Openbox(XServer& server);
    bool started() const { return started_; }

  private:
    std::optional<ChildProcess> process_;
    bool started_ = false;
};

// Drives the program's window with real input through XTest.
class PreviewWindow {
  public:
    // Waits for a mapped top-level window of the size (640x480 unless another
    // is given) and the class (the program's, unless another is named), of the
    // process pid when it is not 0; not found when none appeared.
    PreviewWindow(const XServer& server, std::chrono::milliseconds limit,
                  const std::string& windowClass = "fontglance", long pid = 0, int width = 640,
                  int height = 480);
    bool found() const { return window_ != 0; }
    unsigned long id() const { return window_; }
    // Waits until a window manager has framed the window (its parent is no
    // longer the root); false when none has in time.
    bool waitUntilFramed(std::chrono::milliseconds limit) const;

    Frame grab() const;
    // A property of 8-bit items, as the client stored it; empty when unset.
    std::string property(const char* name) const;
    // Polls the window until it shows expected; returns the last frame seen.
    Frame waitFor(const Frame& expected, std::chrono::milliseconds limit,
                  const Box& ignored = {}) const;

    // Pointer positions are in window coordinates.
    void moveTo(int x, int y) const;
    // Button 1 unless another is named (2 the middle, 3 the right, 4 and 5 the wheel).
    void button(bool press, unsigned int which = 1) const;
    void click(int x, int y, unsigned int which = 1) const;
    // The space bar, or another key by its keysym (a dead key, say): see keycodeFor.
    void key(bool press, unsigned long keysym = 0x20) const;
    // Sends what act sends with the server held, so that the program reads it
    // all in one go, as it does under load.
    void inOneBurst(const std::function<void()>& act) const;
    // Shows another window over this one until it has covered it, then takes
    // it away again: the exposed area is the program's to repaint.
    void coverAndUncover() const;
    // Unmaps the window and maps it again, as a window manager does to iconify
    // and restore it; returns once it is viewable again.
    void unmapAndMap() const;
    // WM_DELETE_WINDOW, as a window manager sends it when the user closes the window.
    void requestClose() const;
    // Destroys the window from another client, as a window manager's kill or
    // `xdotool windowclose` does.
    void destroy() const;
    // Moves the pointer over the root window, outside the program's window.
    void moveOutside() const;

  private:
    _XDisplay* dpy_;
    unsigned long window_ = 0;  // the top-level window
    int width_ = 640, height_ = 480;
    int originX_ = 0;
    int originY_ = 0;
    mutable bool burst_ = false;  // inOneBurst: nothing synced until it ends
    mutable std::map<unsigned long, unsigned char> keycodes_;  // asked once: no round trip after
};

// A keycode whose first keysym is keysym, so that it is what a client reads
// for the key: found in the server's keymap, else written there over a key
// that has it only at a shifted level, else onto a spare keycode. SDL 2 reads
// the keymap when it starts: prepare keys before the run.
unsigned char keycodeFor(_XDisplay* dpy, unsigned long keysym);

// Index of the first differing pixel, or -1 when the frames are equal.
long firstDifference(const Frame& a, const Frame& b, const Box& ignored = {});
