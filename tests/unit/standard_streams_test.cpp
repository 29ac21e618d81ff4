// Text printed whole on standard output, or the reason it could not be, with
// status 2: standard output closed or full. Each in a child process.
#include "standard_streams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(StandardOutput, LostOutputIsReportedWithStatus2) {
    EXPECT_EXIT(
        {
            close(1);
            std::exit(printToStandardOutput("facts\n"));
        },
        ::testing::ExitedWithCode(2), "^Couldn't write to standard output: Bad file descriptor\n$");
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/full", "w", stdout) == nullptr) std::exit(9);
            std::exit(printToStandardOutput("facts\n"));
        },
        ::testing::ExitedWithCode(2),
        "^Couldn't write to standard output: No space left on device\n$");
    EXPECT_EXIT(std::exit(printToStandardOutput("facts\n")), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
