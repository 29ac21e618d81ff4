#include "interruption.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void recordSignal(int signal) { received = signal; }

}  // namespace

void catchInterruptions() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old = {};
        sigaction(signal, nullptr, &old);
        // A script that started us with the signal ignored keeps it ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = recordSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int pendingInterruption() { return received; }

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
