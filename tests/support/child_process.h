#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// A run of the binary as a child process, with its own environment and
// directory, standard input on /dev/null and both output streams captured.
// It is killed when the test process dies.
class ChildProcess {
  public:
    struct Options {
        std::string program;                     // the file to run
        std::vector<std::string> argv;           // argv[0] included, as the child sees it
        std::map<std::string, std::string> env;  // added to PATH and a private HOME
        std::string workDir;                     // empty: the test's own
        std::string stdoutFile;                  // standard output to this file, not captured
        std::vector<int> closedFds;              // of 0, 1, 2: started closed
        std::vector<int> ignoredSignals;         // started ignored, as nohup does
        bool ownProcessGroup = false;            // leads a group, as a shell's job does
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads output until standard output contains text or the deadline passes.
    bool waitForStdout(const std::string& text, std::chrono::milliseconds limit);
    // Waits for the end; after the grace period the child is killed (SIGKILL)
    // and counted as hung. Returns the exit status, -1 for a hung or signalled run.
    int wait(std::chrono::milliseconds grace = std::chrono::seconds(20));
    bool running();

    pid_t pid() const { return pid_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    bool hung() const { return hung_; }
    int signal() const { return signal_; }
    // The child's peak resident memory, once it has ended.
    long maxRssKb() const { return maxRssKb_; }

  private:
    void pump(int timeoutMs);
    void killRun();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    bool exited_ = false;
    int status_ = -1;
    int signal_ = 0;
    bool hung_ = false;
    long maxRssKb_ = 0;
    std::string home_;       // the run's own HOME, removed with it
    bool ownGroup_ = false;  // it leads a process group of its own
};

// The voluntary context switches of all of a running process's threads so
// far: how often it went to sleep and was woken.
long voluntaryContextSwitches(pid_t pid);

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs to the end and returns status and output.
RunResult runToEnd(const ChildProcess::Options& options);
