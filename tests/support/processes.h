#pragma once

// Runs of the built program and of system commands, as the tests start them.
#include "child_process.h"
#include "files.h"

#include <string>
#include <vector>

// The codes a dump writes, as the program's contract has them.
constexpr int kFirstDumpedCode = 48;
constexpr int kLastDumpedCode = 122;
constexpr size_t kDumpedGlyphs = kLastDumpedCode - kFirstDumpedCode + 1;

// An X display that nobody serves, reached through its local socket only: with
// ":N" Xlib would go on to TCP on localhost, and without /etc/hosts to a DNS query.
constexpr const char* kDeadDisplay = "unix:4242";

// The end of the usage line, after the invocation name.
extern const std::string kUsageTail;

// A run of the built binary, invoked as "fontglance", with SDL_VIDEODRIVER set
// (left unset when videoDriver is empty).
ChildProcess::Options fontglanceRun(std::vector<std::string> args,
                                    const std::string& videoDriver = "dummy");

// Standard output lost in the two ways a caller loses it, full (/dev/full) or
// closed, with the system's words for each.
struct LostOutput {
    bool closed;
    const char* error;
};
inline const std::vector<LostOutput> kLostOutputs = {{false, "No space left on device"},
                                                     {true, "Bad file descriptor"}};
ChildProcess::Options losingOutput(ChildProcess::Options run, const LostOutput& lost);

// Runs a system command to its end; argv[0] is the program's absolute path.
RunResult runCommand(const std::vector<std::string>& argv);

// Loads the fault-injection library into the run: fail names the calls to
// fail (may be empty), log the file that receives the resource calls.
void injectFaults(ChildProcess::Options& run, const std::string& fail, const std::string& log);

// A fontconfig configuration in dir whose only font is font, so that it is
// fontconfig's match for any pattern, sans-serif (the views' interface font)
// included; its path, for FONTCONFIG_FILE. Runs of the program are given one
// that knows no font unless a test gives another.
std::string fontconfigWithOnly(const TempDir& dir, const std::string& font);

// The run as the unprivileged user nobody (setpriv, which needs root), through a
// copy of the binary in bin, which that user can reach wherever the build tree is.
ChildProcess::Options asNobody(ChildProcess::Options run, const TempDir& bin);

// A glyph dump run in dir: "-dump", then args, on the dummy driver. Settings
// that name the fault-injection library's variables (FAULT_...) load it.
class Dump {
  public:
    Dump(const TempDir& dir, std::vector<std::string> args);
    Dump& with(const std::string& name, const std::string& value);  // in the environment
    Dump& onDriver(const std::string& driver);                      // SDL_VIDEODRIVER; empty: unset
    Dump& failing(const std::string& calls);                        // see injectFaults
    Dump& logging(const std::string& path);                         // the resource calls
    // The signal raised during the n-th call of a function ("rename:3").
    Dump& raising(const std::string& call, int signal);
    // The program exec'd by a shell after line ("ulimit -f 1", "trap '' INT").
    Dump& afterShell(const std::string& line);
    // Another run without a window: these words instead of -dump ({"-o", "x.png"}).
    Dump& making(const std::vector<std::string>& words);
    ChildProcess::Options options() const;
    // The same command line without -dump: a preview, for the paths both take.
    ChildProcess::Options asPreview() const;
    RunResult run() const { return runToEnd(options()); }

  private:
    ChildProcess::Options run_;
    std::string shellLine_;
};

// The run under valgrind's memcheck: status 99 on an invalid access, a use of
// an uninitialised value or a definite leak; suppressed is only what a library
// keeps itself.
ChildProcess::Options underMemcheck(ChildProcess::Options run);
