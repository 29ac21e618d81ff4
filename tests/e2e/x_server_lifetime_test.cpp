// A test's X server never outlives the test process, however it ends.
#include "display_fixture.h"
#include "fixtures.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <thread>

namespace {

class XServerLifetime : public DisplayTest {};

using std::chrono::seconds;

// Run only as the victim of the test below: holds a server until it is killed.
TEST_F(XServerLifetime, DISABLED_HoldsAServerUntilKilled) {
    XServer x;
    std::printf("server %d started\n", static_cast<int>(x.pid()));
    std::fflush(stdout);
    std::this_thread::sleep_for(seconds(60));
}

TEST_F(XServerLifetime, ServerEndsWhenItsTestIsKilled) {
    // The orphaned server is handed to this process, which can then reap it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ChildProcess::Options run;
    run.program = self;
    run.argv = {"display_tests", "--gtest_also_run_disabled_tests",
                "--gtest_filter=XServerLifetime.DISABLED_HoldsAServerUntilKilled"};
    ChildProcess victim(run);
    ASSERT_TRUE(victim.waitForStdout(" started\n", seconds(20))) << victim.out() << victim.err();
    const std::string& out = victim.out();
    const size_t at = out.find("server ");
    ASSERT_NE(at, std::string::npos);
    const pid_t server = static_cast<pid_t>(std::stoi(out.substr(at + 7)));
    ASSERT_EQ(kill(server, 0), 0);

    kill(victim.pid(), SIGKILL);
    victim.wait();
    const auto deadline = std::chrono::steady_clock::now() + seconds(5);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(server, nullptr, WNOHANG) == server;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ended) << "Xvfb " << server << " outlived its test";
    if (!ended) {
        kill(server, SIGKILL);  // ours now, through the subreaper
        waitpid(server, nullptr, 0);
    }
}

}  // namespace
