// The signals' contract, each case in a child process of its own (a death
// test), since the handlers are the process's: recorded, waking a poll, an
// ignored one left ignored, and the end by the signal itself.
#include "interruption.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failWith(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

bool wakeReadable() {
    pollfd p = {interruptionWakeFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(Interruption, SignalIsRecordedWakesThePollAndEndsTheRunByItself) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
            catchInterruptions();
            if (pendingInterruption() != 0 || wakeReadable()) failWith("a signal before any");
            std::raise(SIGHUP);
            if (pendingInterruption() != 0) failWith("an ignored SIGHUP was recorded");
            std::raise(SIGTERM);
            if (pendingInterruption() != SIGTERM) failWith("SIGTERM not recorded");
            if (!wakeReadable()) failWith("the wake pipe holds no byte");
            drainInterruptionWake();
            if (wakeReadable()) failWith("the wake pipe not drained");
            endByPendingInterruption();
            failWith("endByPendingInterruption returned");
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(Interruption, WithoutASignalTheRunIsNotEnded) {
    EXPECT_EXIT(
        {
            catchInterruptions();
            endByPendingInterruption();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
