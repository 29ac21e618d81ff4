#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

namespace {

std::vector<std::string> environmentFor(const ChildProcess::Options& o, const std::string& home) {
    std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}, {"HOME", home}};
    // LD_LIBRARY_PATH chooses the SDL 1.2 runtime the suite runs on.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_LIBRARY_PATH"})
        if (const char* value = std::getenv(name)) env[name] = value;
    for (const auto& [k, v] : o.env) env[k] = v;
    std::vector<std::string> list;
    for (const auto& [k, v] : env) list.push_back(k + "=" + v);
    return list;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    // A HOME of its own, so that no run reads or leaves what another run sees
    // there (dot files, caches); a test that names one keeps it.
    if (options.env.count("HOME") == 0) {
        home_ = "/tmp/fontglance-home-XXXXXX";
        if (mkdtemp(home_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    }
    std::vector<std::string> args = options.argv;
    std::vector<std::string> envStrings = environmentFor(options, home_);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(envStrings);
    const std::string file = options.program;

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(125);  // the test died before prctl
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        if (options.stdoutFile.empty()) {
            dup2(outPipe[1], 1);
        } else {
            const int out = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) _exit(126);
            dup2(out, 1);
        }
        dup2(errPipe[1], 2);
        for (int fd : options.closedFds) close(fd);
        // Whatever the test runner was started with, the run starts from the defaults.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
        for (int sig : options.ignoredSignals) ::signal(sig, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.ownProcessGroup) setpgid(0, 0);
        // A run ended by SIGQUIT leaves no core file in the test's directories.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
        execve(file.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // Also here, so that the group exists before the test signals it.
    if (options.ownProcessGroup) setpgid(pid_, pid_);
    ownGroup_ = options.ownProcessGroup;
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

void ChildProcess::killRun() {
    // A run that leads its own group takes what it started with it (a shell's
    // program), while the unreaped leader still holds the group's id.
    kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
}

ChildProcess::~ChildProcess() {
    if (!exited_ && pid_ > 0) {
        killRun();
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

void ChildProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) {
        // Nothing left to read: wait for the exit itself, so that a run is not
        // seen to end up to a whole timeout late (the benchmark times runs so).
        const int exit = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        pollfd ended = {exit, POLLIN, 0};
        poll(&ended, exit >= 0 ? 1 : 0, exit >= 0 ? timeoutMs : 1);
        if (exit >= 0) close(exit);
        return;
    }
    if (poll(fds, 2, timeoutMs) <= 0) return;
    int* fdsRef[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*fdsRef[i] < 0 || fds[i].revents == 0) continue;
        char buf[4096];
        ssize_t n = read(*fdsRef[i], buf, sizeof buf);
        if (n > 0) {
            sinks[i]->append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(*fdsRef[i]);
            *fdsRef[i] = -1;
        }
    }
}

bool ChildProcess::running() {
    if (exited_) return false;
    int status = 0;
    rusage usage = {};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        maxRssKb_ = usage.ru_maxrss;
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return !exited_;
}

bool ChildProcess::waitForStdout(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (outFd_ < 0 && !running()) return false;
        pump(20);
    }
    return true;
}

int ChildProcess::wait(std::chrono::milliseconds grace) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (running() || outFd_ >= 0 || errFd_ >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            killRun();  // with SIGKILL, which cannot be caught: a hung run is no clean end
            hung_ = true;
            waitpid(pid_, nullptr, 0);
            exited_ = true;
            return -1;
        }
        pump(20);
    }
    return status_;
}

RunResult runToEnd(const ChildProcess::Options& options) {
    ChildProcess child(options);
    const int status = child.wait();
    return {status, child.out(), child.err()};
}

long voluntaryContextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.c_str() + line.find(':') + 1);
    }
    return total;
}
