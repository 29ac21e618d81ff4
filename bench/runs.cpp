/*
 * Runs one side of a comparison to its end and reports its time and peak memory. For a body in
 * this process, runWhole takes the two figures from separate runs, through timed() and peakKb(); a
 * program is started once, with the options from optionsOf(), and gives both. A figure that was
 * not taken stays at -1.
 */
#include "runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

ChildProcess::Options optionsOf(const Program& p) {
    ChildProcess::Options options;
    options.program = p.argv.at(0);
    options.argv = p.argv;
    options.env = {p.env.begin(), p.env.end()};
    return options;
}

void progress(const std::string& what) { std::fprintf(stderr, "bench: %s\n", what.c_str()); }

namespace {

// Peak resident memory of a child process that runs body (in a fork of this
// process), in kB.
long peakKb(const std::function<void()>& body) {
    // The fork copies stdout's buffer too; emptied first, it leaves the child no table lines to
    // print again.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // Ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited.
        _exit(0);
    }
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

double timed(const std::function<void()>& f) {
    const Clock::time_point t = Clock::now();
    f();
    return msSince(t);
}

}  // namespace

WholeRun runWhole(const Program& p, bool time, bool peak) {
    WholeRun run;
    if (p.inProcess) {
        if (time) run.ms = timed(p.inProcess);
        if (peak) run.kb = static_cast<double>(peakKb(p.inProcess));
        return run;
    }
    ChildProcess::Options options = optionsOf(p);
    options.stdoutFile = "/dev/null";
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    ChildProcess app(options);
    const int status = app.wait(std::chrono::minutes(5));
    const double ms = msSince(start);
    // A failed program returns with both figures still at -1, so the time it took to fail is not
    // reported.
    if (status != 0) {
        std::fprintf(stderr, "bench: %s ended with status %d: %s\n", p.label.c_str(), status,
                     app.err().empty() ? "nothing on standard error" : app.err().c_str());
        return run;
    }
    run.ms = ms;
    run.kb = static_cast<double>(app.maxRssKb());
    return run;
}
