/*
 * Starts weston as a child whose output is a window on the test's X server, and supplies the
 * environment that leads a client to it. The constructor waits for the socket and then for the
 * window, and it records trouble as text instead of throwing, so failure() has to be checked
 * before the compositor is used.
 */
#include "wayland_session.h"

#include <signal.h>
#include <unistd.h>

#include <thread>

namespace {

// The default name: the runtime directory is the test's own.
const char* const kSocket = "wayland-0";

}  // namespace

WestonCompositor::WestonCompositor(const XServer& server) {
    ChildProcess::Options run;
    run.program = "/usr/bin/weston";
    run.argv = {"weston",        "--backend=x11-backend.so",
                "--use-pixman",  std::string("--socket=") + kSocket,
                "--idle-time=0", "--shell=kiosk-shell.so",
                "--no-config",   "--width=640",
                "--height=480",  "--log=" + runtimeDir_ / "weston.log"};
    run.env = {{"DISPLAY", server.display()}, {"XDG_RUNTIME_DIR", runtimeDir_.path()}};
    weston_ = std::make_unique<ChildProcess>(run);
    const std::string socket = runtimeDir_ / kSocket;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops early if weston exits, without waiting out the 20 seconds.
    while (access(socket.c_str(), F_OK) != 0 && weston_->running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    output_ =
        std::make_unique<PreviewWindow>(server, std::chrono::seconds(20), "Weston Compositor");
    if (access(socket.c_str(), F_OK) != 0 || !output_->found())
        failure_ =
            "weston did not start:\n" + readFile(runtimeDir_ / "weston.log") + weston_->err();
}

WestonCompositor::~WestonCompositor() {
    kill(weston_->pid(), SIGTERM);
    // Waiting here lets weston finish while its runtime directory still exists, since the members
    // are destroyed after this body.
    weston_->wait(std::chrono::seconds(5));
}

std::map<std::string, std::string> WestonCompositor::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtimeDir_.path()}, {"WAYLAND_DISPLAY", kSocket}};
}
