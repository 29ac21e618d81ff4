#pragma once

#include "child_process.h"
#include "fixtures.h"
#include "x_session.h"

#include <memory>
#include <string>

// A Wayland compositor for one test: weston with its X11 back end, showing
// its 640x480 output as a window of the test's X server, where input goes in
// through XTest and pixels come back. The kiosk shell shows the one client
// window over the whole output, unscaled and undecorated. Its runtime
// directory is private; it is ended by its process id, and dies with the test.
class WestonCompositor {
  public:
    explicit WestonCompositor(const XServer& server);
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    // Empty when the compositor is up; else what went wrong, with its log.
    const std::string& failure() const { return failure_; }
    // The output's window on the X server.
    const PreviewWindow& output() const { return *output_; }

    // What a client needs to reach this compositor.
    std::map<std::string, std::string> clientEnvironment() const;

  private:
    TempDir runtimeDir_;
    std::unique_ptr<ChildProcess> weston_;
    std::unique_ptr<PreviewWindow> output_;
    std::string failure_;
};
