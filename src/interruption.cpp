#include "interruption.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t wakeEventLoop = 0;
// The signals' wake-up: a byte written here ends a wait in poll() that began
// after the last look at received, which the quit request alone cannot.
int wakeFds[2] = {-1, -1};
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
bool handled[std::size(kCaught)] = {};  // not ignored at start

extern "C" void recordSignal(int signal) {
    received = signal;
    if (wakeFds[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        ssize_t ignored = write(wakeFds[1], &byte, 1);  // a full pipe already wakes the wait
        (void)ignored;
        errno = saved;
    }
    // SDL's own handlers push their quit request from the handler in the same
    // way; the event loop then ends by the recorded signal.
    if (wakeEventLoop != 0) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

}  // namespace

void catchInterruptions() {
    // Without the pipe a wait on the display still ends at the next event.
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds[0] = wakeFds[1] = -1;
    for (size_t i = 0; i < std::size(kCaught); ++i) {
        const int signal = kCaught[i];
        struct sigaction old = {};
        sigaction(signal, nullptr, &old);
        // A script (or nohup) that started us with the signal ignored keeps it ignored.
        if (old.sa_handler == SIG_IGN) continue;
        handled[i] = true;
        struct sigaction action = {};
        action.sa_handler = recordSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: an open() of a FIFO nobody writes must give up.
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

int pendingInterruption() { return received; }

void endAtOnceOnInterruption() {
    for (size_t i = 0; i < std::size(kCaught); ++i)
        if (handled[i]) std::signal(kCaught[i], SIG_DFL);
}

void wakeEventLoopOnInterruption() { wakeEventLoop = 1; }

int interruptionWakeFd() { return wakeFds[0]; }

void drainInterruptionWake() {
    char bytes[64];
    if (wakeFds[0] >= 0)
        while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
}

void endByPendingInterruption() {
    const int signal = received;
    if (signal == 0) return;
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
}
