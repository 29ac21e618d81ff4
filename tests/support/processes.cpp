/*
 * Describes runs of the program and of system tools, and adjusts those descriptions before
 * anything is started. fontglanceRun builds the base run; the other helpers add lost output,
 * faults, another user or memcheck to it. Dump gathers its settings through chained calls and
 * assembles the final command line only in options(). Throughout, program is the file to execute
 * and argv[0] the name it is invoked by, and the helpers that put another tool in front rewrite
 * both.
 */
#include "processes.h"

#include "options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

// With an empty invocation name, cutting off "Usage: " leaves just the part that follows the name.
const std::string kUsageTail = usageLine("").substr(std::string("Usage: ").size());

ChildProcess::Options fontglanceRun(std::vector<std::string> args, const std::string& videoDriver) {
    ChildProcess::Options run;
    run.program = FONTGLANCE_BIN;
    run.argv = std::move(args);
    // The invocation name has to stand at index 0: Dump and the wrappers below replace it or count
    // positions from it.
    run.argv.insert(run.argv.begin(), "fontglance");
    if (!videoDriver.empty()) run.env["SDL_VIDEODRIVER"] = videoDriver;
    run.env["LSAN_OPTIONS"] = LSAN_OPTIONS_FOR_RUNS;  // read only by sanitizer builds
    // The views' interface font is the test's choice, never the machine's.
    run.env["FONTCONFIG_FILE"] = NO_FONTS_CONFIG;
    // A damaged font can make the font library ask for an impossible amount of
    // memory; the C library's allocator refuses it and the library reports the
    // failure. The sanitizer's allocator would abort instead.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already in the environment are kept and this one is appended: "detect_leaks=0"
    // becomes "detect_leaks=0:allocator_may_return_null=1".
    run.env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") +
                              (asan != nullptr ? ":" : "") + "allocator_may_return_null=1";
    return run;
}

// Call it once for a directory and font, since creating the same link again throws. font should be
// an absolute path, because a relative link target would be resolved from the fonts directory.
std::string fontconfigWithOnly(const TempDir& dir, const std::string& font) {
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::create_directories(dir / "fontconfig-cache");
    std::filesystem::create_symlink(font, dir / "fonts" / std::filesystem::path(font).filename());
    writeFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir / "fonts") +
                                      "</dir><cachedir>" + (dir / "fontconfig-cache") +
                                      "</cachedir></fontconfig>\n");
    return dir / "fonts.conf";
}

ChildProcess::Options asNobody(ChildProcess::Options run, const TempDir& bin) {
    // mkdtemp creates the directory for its owner alone, so without this the other user could not
    // reach the copy.
    chmod(bin.path().c_str(), 0755);
    writeFile(bin / "fontglance", readFile(FONTGLANCE_BIN));
    // writeFile creates a plain file without execute permission.
    chmod((bin / "fontglance").c_str(), 0755);
    run.program = "/usr/bin/setpriv";
    // setpriv executes the first argument after its own options, so the invocation name has to
    // become the copy's path.
    run.argv[0] = bin / "fontglance";
    run.argv.insert(run.argv.begin(),
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return run;
}

ChildProcess::Options losingOutput(ChildProcess::Options run, const LostOutput& lost) {
    if (lost.closed)
        run.closedFds = {1};
    else
        run.stdoutFile = "/dev/full";
    return run;
}

RunResult runCommand(const std::vector<std::string>& argv) {
    ChildProcess::Options run;
    // at() throws on an empty argv instead of reading past its end.
    run.program = argv.at(0);
    run.argv = argv;
    return runToEnd(run);
}

namespace {

void loadFaultLibrary(ChildProcess::Options& run) { run.env["LD_PRELOAD"] = FAULT_PRELOAD; }

}  // namespace

void injectFaults(ChildProcess::Options& run, const std::string& fail, const std::string& log) {
    loadFaultLibrary(run);
    run.env["FAULT_FAIL"] = fail;
    run.env["FAULT_LOG"] = log;
}

// "-dump" goes in front of args before fontglanceRun adds the invocation name, so it ends up at
// index 1, where making() expects it.
Dump::Dump(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "-dump");
    run_ = fontglanceRun(std::move(args));
    run_.workDir = dir.path();
}

Dump& Dump::with(const std::string& name, const std::string& value) {
    run_.env[name] = value;
    return *this;
}

Dump& Dump::onDriver(const std::string& driver) {
    // fontglanceRun has already set the dummy driver, so leaving the variable unset means removing
    // it.
    if (driver.empty()) {
        run_.env.erase("SDL_VIDEODRIVER");
        return *this;
    }
    return with("SDL_VIDEODRIVER", driver);
}

Dump& Dump::failing(const std::string& calls) { return with("FAULT_FAIL", calls); }

Dump& Dump::logging(const std::string& path) { return with("FAULT_LOG", path); }

Dump& Dump::raising(const std::string& call, int signal) {
    // "rename:3" with SIGINT, which is 2, gives "rename:3:2".
    return with("FAULT_RAISE", call + ":" + std::to_string(signal));
}

Dump& Dump::afterShell(const std::string& line) {
    shellLine_ = line;
    return *this;
}

// Call it at most once, since it removes whatever stands at index 1; a second call would take away
// the first of the earlier words. asPreview() cannot follow it, as that looks for "-dump".
Dump& Dump::making(const std::vector<std::string>& words) {
    run_.argv.erase(run_.argv.begin() + 1);  // "-dump", after the invocation name
    run_.argv.insert(run_.argv.begin() + 1, words.begin(), words.end());
    return *this;
}

// Works on a copy, so the same Dump can be run repeatedly. The fault library is added here,
// whichever setter gave the FAULT_ variable, and before the shell is wrapped around the run, which
// has to find it in the environment.
ChildProcess::Options Dump::options() const {
    ChildProcess::Options run = run_;
    for (const auto& [name, value] : run_.env)
        if (name.rfind("FAULT_", 0) == 0) loadFaultLibrary(run);
    if (!shellLine_.empty()) {
        // The fault library is the program's alone: the shell gets it only for
        // its exec (a 32-bit build's library does not even load into the shell).
        const auto preload = run.env.find("LD_PRELOAD");
        // After "sh -c script", the next argument is $0, here the binary's path, and the rest are
        // "$@". The invocation name is therefore dropped, and the program sees its path instead.
        std::string exec = "exec \"$0\" \"$@\"";
        run.argv.erase(run.argv.begin());
        if (preload != run.env.end()) {
            // The library's path travels as $1 and is shifted away before the exec, so the program
            // never sees it among its arguments and it needs no quoting in the script.
            exec = "LD_PRELOAD=$1; export LD_PRELOAD; shift; " + exec;
            run.argv.insert(run.argv.begin(), preload->second);
            run.env.erase(preload);
        }
        run.program = "/bin/sh";
        run.argv.insert(run.argv.begin(), {"sh", "-c", shellLine_ + "; " + exec, FONTGLANCE_BIN});
    }
    return run;
}

ChildProcess::Options Dump::asPreview() const {
    ChildProcess::Options run = options();
    // "-dump" is searched for by value because its index moves when options() wraps the run in a
    // shell.
    run.argv.erase(std::find(run.argv.begin(), run.argv.end(), "-dump"));
    return run;
}

ChildProcess::Options underMemcheck(ChildProcess::Options run) {
    std::vector<std::string> argv = {"valgrind",
                                     "-q",
                                     "--error-exitcode=99",
                                     "--leak-check=full",
                                     "--show-leak-kinds=definite",
                                     "--errors-for-leak-kinds=definite",
                                     "--suppressions=" VALGRIND_SUPPRESSIONS,
                                     run.program};
    // run.program already stands in for argv[0], so copying starts at index 1; argv must hold at
    // least the invocation name.
    argv.insert(argv.end(), run.argv.begin() + 1, run.argv.end());
    run.program = "/usr/bin/valgrind";
    run.argv = argv;
    return run;
}
