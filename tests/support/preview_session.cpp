/*
 * Runs a preview as a child process on an X server and drives it through its window. The child
 * starts in the constructor and ready() fills in window_, which endWithKey() and close()
 * dereference, so ready() must have succeeded before them.
 */
#include "preview_session.h"

#include <gtest/gtest.h>

ChildProcess::Options previewRun(const XServer& x, std::vector<std::string> args) {
    ChildProcess::Options run = fontglanceRun(std::move(args), "x11");
    run.env["DISPLAY"] = x.display();
    run.env["LC_ALL"] = "C.UTF-8";
    return run;
}

RunningPreview::RunningPreview(const XServer& x, const ChildProcess::Options& run, int width,
                               int height)
    : x_(x), app_(run), width_(width), height_(height) {}

bool RunningPreview::ready(std::chrono::milliseconds limit) {
    if (window_ && window_->found()) return true;
    if (!app_.waitForStdout("\n", limit)) {
        ADD_FAILURE() << "no report line: " << app_.err();
        return false;
    }
    // The search gets the whole limit again, so ready() can take about twice that long.
    window_.emplace(x_, limit, "fontglance", app_.pid(), width_, height_);  // not an ended run's
    if (!window_->found()) ADD_FAILURE() << "no window: " << app_.err();
    return window_->found();
}

int RunningPreview::endWithKey(std::chrono::milliseconds grace) {
    window_->moveTo(320, 240);
    window_->key(true);
    // The key is still down here: the press alone has to end the run.
    const int status = app_.wait(grace);
    window_->key(false);
    return status;
}

int RunningPreview::close(std::chrono::milliseconds grace) {
    window_->requestClose();
    return app_.wait(grace);
}
