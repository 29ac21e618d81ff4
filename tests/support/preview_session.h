#pragma once

// A preview as a user starts one on a private X server: the run's options,
// then the run up to its report line and its window, and its end.
#include "fixtures.h"
#include "x_session.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A run of the program on the server's display through SDL's x11 driver, in a
// UTF-8 locale.
ChildProcess::Options previewRun(const XServer& x, std::vector<std::string> args);

class RunningPreview {
  public:
    // Starts the run; ready() waits for its window, of 640x480 unless another
    // size is given (a view's).
    RunningPreview(const XServer& x, const ChildProcess::Options& run, int width = 640,
                   int height = 480);

    // True once the report line is out and the window is mapped; else records
    // why as a failure. Input goes to the window only after that line: SDL
    // drops the events pending when it finishes setting the video mode.
    bool ready(std::chrono::milliseconds limit = std::chrono::seconds(10));

    ChildProcess& app() { return app_; }
    PreviewWindow& window() { return *window_; }

    // Ends the run as a user does, with a press of the space bar over the
    // window or a close request from the window manager, and returns its
    // status (-1: hung or ended by a signal).
    int endWithKey(std::chrono::milliseconds grace = std::chrono::seconds(20));
    int close(std::chrono::milliseconds grace = std::chrono::seconds(20));

  private:
    const XServer& x_;
    ChildProcess app_;
    std::optional<PreviewWindow> window_;
    int width_, height_;
};
