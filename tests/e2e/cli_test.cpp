// The binary without a display: command line, start-up failures, exit table
// rows that end before any window, and the order of shutdown.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

// A run in cwd whose resource calls are logged to cwd/calls.log; fail may be empty.
RunResult runLogged(const TempDir& cwd, const std::vector<std::string>& args,
                    const std::string& fail) {
    ChildProcess::Options run = fontglanceRun(args);
    run.workDir = cwd.path();
    injectFaults(run, fail, cwd / "calls.log");
    return runToEnd(run);
}

// What was wrong, then the usage line; nothing is started.
TEST(CommandLine, RejectedLinesSayWhyThenPrintUsageWithTheInvocationName) {
    const std::string c = "Couldn't read the command line: ";
    struct Case {
        std::vector<std::string> argv;  // argv[0] included
        std::string why;                // the line before the usage line
        std::string name;               // as the usage line must show it
    };
    const std::vector<Case> cases = {
        {{"fontglance"}, "no font file named", "fontglance"},
        {{"./bin/fontglance", "-x", kFont}, "unknown option -x", "./bin/fontglance"},
        {{"fg", "-bogus", kFont}, "unknown option -bogus", "fg"},
        {{"fg", "-solid"}, "no font file named", "fg"},
        {{"fg", "-outline", "33554432", kFont},
         "-outline wants a whole number from -33554431 to 33554431, not \"33554432\"",
         "fg"},
        {{"fg", "-index", "abc", kFont},
         "-index wants a whole number of 0 or more, in digits, not \"abc\"",
         "fg"},
        {{"fg", "-index", "-1", kFont},
         "-index wants a whole number of 0 or more, in digits, not \"-1\"",
         "fg"},
        {{"fg", "-fgcol", "1,2", kFont},
         "-fgcol wants three whole numbers joined by commas, not \"1,2\"",
         "fg"},
        {{"fg", "-dump", "-bgcol"}, "-bgcol takes a value (r,g,b)", "fg"},
        {{"", "-b"}, "no font file named", ""},
        {{"100% %s %d", "-%s"}, "unknown option -%s", "100% %s %d"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.argv));
        // No video driver could start: a rejected line must not even try.
        ChildProcess::Options run = fontglanceRun({}, "nosuchdriver");
        run.argv = k.argv;
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c + k.why + "\n" + "Usage: " + k.name + kUsageTail);
    }
}

// A driver the user names is the one used, also when it cannot start.
TEST(StartUp, NamedVideoDriverThatCannotStartEndsAPreviewWithSdlMessage) {
    const std::string expected = "Couldn't initialize SDL: " + sdlInitError("nosuchdriver") + "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kFont}, {"/no/such/font.ttf"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = runToEnd(fontglanceRun(args, "nosuchdriver"));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, expected);
    }
}

// A Unix socket at path that nobody listens on: a compositor that is gone.
void makeDeadSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

// Where nobody could see a window (no DISPLAY, no Wayland socket, no console
// device), SDL would fall back on a text terminal or an invisible window. A
// preview says so at once, or which drivers it tried when the environment
// offered some that did not start; a dump needs no display and writes its
// files, touching no terminal.
TEST(StartUp, WithoutADisplayADumpWorksAndAPreviewSaysWhatItTried) {
    for (const char* device : {"/dev/fb0", "/dev/dri"})
        if (access(device, F_OK) == 0) GTEST_SKIP() << device << " is a display here";
    TempDir runtime;
    writeFile(runtime / "wayland-0", "");  // not a socket
    TempDir deadRuntime;
    ASSERT_NO_FATAL_FAILURE(makeDeadSocket(deadRuntime / "wayland-0"));
    ASSERT_NO_FATAL_FAILURE(makeDeadSocket(deadRuntime / "elsewhere"));
    const std::string none =
        "Couldn't initialize SDL: no display (set DISPLAY, or choose a driver with "
        "SDL_VIDEODRIVER)\n";
    const std::string tried = "Couldn't initialize SDL: no display could be opened (tried ";
    struct Case {
        std::map<std::string, std::string> env;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{}, none},
        {{{"TERM", "xterm"}}, none},
        // An X display that nobody serves.
        {{{"DISPLAY", kDeadDisplay}}, tried + "x11)\n"},
        // No path to a socket, or no socket there: Wayland is not offered.
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, none},
        {{{"XDG_RUNTIME_DIR", runtime.path()}}, none},
        // A compositor that is gone, at the default name, another or a path.
        {{{"XDG_RUNTIME_DIR", deadRuntime.path()}}, tried + "wayland)\n"},
        {{{"XDG_RUNTIME_DIR", deadRuntime.path()}, {"WAYLAND_DISPLAY", "elsewhere"}},
         tried + "wayland)\n"},
        {{{"WAYLAND_DISPLAY", deadRuntime / "elsewhere"}}, tried + "wayland)\n"},
        {{{"DISPLAY", kDeadDisplay}, {"XDG_RUNTIME_DIR", deadRuntime.path()}},
         tried + "x11, wayland)\n"},
        // A framebuffer device named by the user, here one that is none.
        {{{"SDL_FBDEV", "/dev/null"}}, tried + "fbcon, directfb)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.env));
        ChildProcess::Options preview = fontglanceRun({kFont}, "");
        preview.env.insert(c.env.begin(), c.env.end());
        const RunResult p = runToEnd(preview);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.err);

        TempDir dir;
        Dump dump(dir, {kFont});
        dump.onDriver("");
        for (const auto& [name, value] : c.env) dump.with(name, value);
        const RunResult d = dump.run();
        EXPECT_EQ(d.status, 0);
        EXPECT_EQ(d.out, "");
        EXPECT_EQ(d.err, "");
        EXPECT_EQ(listDir(dir.path()).size(), kDumpedGlyphs);
    }
    // A dump never starts video, so not even a driver that cannot start stops it.
    TempDir dir;
    EXPECT_EQ(Dump(dir, {kFont}).onDriver("nosuchdriver").run().status, 0);
    EXPECT_EQ(listDir(dir.path()).size(), kDumpedGlyphs);
}

TEST(FontLoad, UnusableFilesAndSizesEndWithTheLoadMessage) {
    TempDir dir;
    writeFile(dir / "empty.ttf", "");
    writeFile(dir / "cut.ttf", readFile(kFont).substr(0, 1024));
    const std::string range = "point size must be 1 to 65535";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"/no/such/font.ttf"},
         "Couldn't load 18 pt font from /no/such/font.ttf: Couldn't open /no/such/font.ttf\n"},
        {{dir.path(), "12pt"},
         "Couldn't load 12 pt font from " + dir.path() + ": Couldn't load font file\n"},
        {{dir / "empty.ttf", "abc"},
         "Couldn't load 18 pt font from " + dir / "empty.ttf" + ": Couldn't load font file\n"},
        {{dir / "cut.ttf", "0"},
         "Couldn't load 18 pt font from " + dir / "cut.ttf" + ": Couldn't load font file\n"},
        // Sizes the library would wrap or read outside its tables with.
        {{kFont, "-5"}, "Couldn't load -5 pt font from " + kFont + ": " + range + "\n"},
        {{kFont, "65536"}, "Couldn't load 65536 pt font from " + kFont + ": " + range + "\n"},
        {{kFont, "67108874"}, "Couldn't load 67108874 pt font from " + kFont + ": " + range + "\n"},
        {{kFont, "4294967306"},
         "Couldn't load 2147483647 pt font from " + kFont + ": " + range + "\n"},
        {{"-dump", kFont, "-100000"},
         "Couldn't load -100000 pt font from " + kFont + ": " + range + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        TempDir cwd;
        const RunResult r = runLogged(cwd, c.args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // Both libraries were started and are stopped again; nothing else is held.
        const bool opened = c.err.find(range) == std::string::npos;
        std::vector<std::string> expected = {"SDL_Init", "TTF_Init"};
        if (opened) expected.push_back("TTF_OpenFont");
        expected.insert(expected.end(), {"TTF_Quit", "SDL_Quit"});
        EXPECT_EQ(readLines(cwd / "calls.log"), expected);
        EXPECT_EQ(listDir(cwd.path()), std::vector<std::string>{"calls.log"});
    }
}

// A font path is the user's, or a downloaded file's, name: an escape sequence,
// a C1 control or a line end in it must not reach the terminal or split a
// message, in the program's words or in the library's that repeat it, and a
// bidirectional control (U+202E) must not turn the line round.
TEST(FontLoad, PathsInMessagesAreOneLineOfPlainText) {
    TempDir dir;
    const std::string evil = dir / "a\nb\x1b[2J\xc2\x9b\xff\xe2\x80\xaegpj.ttf";
    const std::string shown = dir / "a?b?[2J???gpj.ttf";
    writeFile(evil, readFile(kFont));
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-dump", evil + ".missing"},
         "Couldn't load 18 pt font from " + shown + ".missing: Couldn't open " + shown +
             ".missing\n"},
        {{"-dump", "-index", "3", evil},
         "Couldn't load 18 pt font from " + shown + ": no face 3 (the file holds 1)\n"},
        {{"-info", evil, "-5"},
         "Couldn't load -5 pt font from " + shown + ": point size must be 1 to 65535\n"},
        {{"-o", dir / "x\xc2\x9b\xff/y.png", evil},
         "Couldn't write " + dir.path() + "/x??" + "/y.png: No such file or directory\n"},
    };
    for (const auto& [args, err] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = runToEnd(fontglanceRun(args, ""));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, err);
    }
    const RunResult info = runToEnd(fontglanceRun({"-info", evil}, ""));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("file: " + shown + "\n"), std::string::npos) << info.out;
}

TEST(FontLoad, LargestAcceptedSizeOpens) {
    TempDir cwd;
    const RunResult r = runLogged(cwd, {"-dump", kFont, "65535"}, "");
    // The font opens and is closed again; what its renders give is the dump's matter.
    EXPECT_EQ(readLines(cwd / "calls.log"), callsFreeing({}));
    EXPECT_EQ(r.err.find("Couldn't load"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 2);
}

// The four signals end a preview by themselves after the orderly release, so
// that the caller sees the interruption; one the caller ignored stays ignored.
TEST(Signals, EndAPreviewByTheSignalAfterTheRelease) {
    struct Case {
        int send;
        std::vector<int> ignored;
        int endsBy;
    };
    const std::vector<Case> cases = {
        {SIGINT, {}, SIGINT},
        {SIGTERM, {}, SIGTERM},
        {SIGHUP, {}, SIGHUP},
        {SIGQUIT, {}, SIGQUIT},
        // nohup: SIGHUP is dropped, so the SIGTERM after it is what ends the run.
        {SIGHUP, {SIGHUP}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.send) + std::string(c.ignored.empty() ? "" : ", ignored"));
        TempDir cwd;
        ChildProcess::Options run = fontglanceRun({kFont, "24", "Hello"});
        injectFaults(run, "", cwd / "calls.log");
        run.ignoredSignals = c.ignored;
        ChildProcess app(run);
        ASSERT_TRUE(app.waitForStdout("\n", std::chrono::seconds(10))) << app.err();
        kill(app.pid(), c.send);
        if (c.send != c.endsBy) kill(app.pid(), c.endsBy);
        EXPECT_EQ(app.wait(), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), c.endsBy);
        EXPECT_EQ(app.err(), "");
        EXPECT_EQ(readLines(cwd / "calls.log"), callsFreeing(kPreviewImages));
    }
}

// A library that waits at the release for what never comes (SDL 2 for a
// window another client destroyed) cannot keep a signal from ending the run:
// by the signal itself, at once.
TEST(Signals, SignalDuringTheReleaseEndsTheRunAtOnce) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-dump", kFont}, {"-info", kFont}}) {
        SCOPED_TRACE(args[0]);
        TempDir cwd;
        ChildProcess::Options run = fontglanceRun(args);
        run.workDir = cwd.path();
        injectFaults(run, "", cwd / "calls.log");
        run.env["FAULT_DELAY"] = "SDL_Quit:60000";
        ChildProcess app(run);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               (readLines(cwd / "calls.log").empty() ||
                readLines(cwd / "calls.log").back() != "SDL_Quit"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(readLines(cwd / "calls.log").back(), "SDL_Quit");
        kill(app.pid(), SIGTERM);
        EXPECT_EQ(app.wait(std::chrono::seconds(10)), -1);
        EXPECT_FALSE(app.hung());
        EXPECT_EQ(app.signal(), SIGTERM);
    }
}

// Ctrl-C reaches the whole job: a shell loop over fonts stops at the first.
TEST(Signals, InterruptStopsTheShellThatRanThePreview) {
    ChildProcess::Options run = fontglanceRun({});
    run.program = "/bin/bash";
    run.argv = {"bash", "-c", "\"$0\" \"$@\"; echo next", FONTGLANCE_BIN, kFont, "24", "Hello"};
    run.ownProcessGroup = true;
    ChildProcess shell(run);
    ASSERT_TRUE(shell.waitForStdout("\n", std::chrono::seconds(10))) << shell.err();
    kill(-shell.pid(), SIGINT);
    EXPECT_EQ(shell.wait(), -1);
    EXPECT_EQ(shell.signal(), SIGINT);
    EXPECT_EQ(shell.out().find("next"), std::string::npos) << shell.out();
}

// Rows of the exit table that end before any window, and what each releases.
TEST(ExitTable, StartUpFailuresReleaseWhatWasAcquiredInOrder) {
    struct Case {
        std::string fail;
        std::string err;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"SDL_Init", "Couldn't initialize SDL: injected SDL_Init\n", {"SDL_Init"}},
        {"TTF_Init",
         "Couldn't initialize TTF: injected TTF_Init\n",
         {"SDL_Init", "TTF_Init", "SDL_Quit"}},
        {"TTF_OpenFont",
         "Couldn't load 18 pt font from " + kFont + ": injected TTF_OpenFont\n",
         {"SDL_Init", "TTF_Init", "TTF_OpenFont", "TTF_Quit", "SDL_Quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        for (const char* mode : {"", "-dump"}) {
            TempDir cwd;
            std::vector<std::string> args = {kFont};
            if (*mode != '\0') args.insert(args.begin(), mode);
            const RunResult r = runLogged(cwd, args, c.fail);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(readLines(cwd / "calls.log"), c.calls);
        }
    }
}

// The path of the SDL 1.2 library mapped into a process.
std::string sdlLibraryOf(const std::string& pid) {
    for (const std::string& line : readLines("/proc/" + pid + "/maps")) {
        const size_t at = line.find('/');
        if (at != std::string::npos && line.find("libSDL-1.2.so", at) != std::string::npos)
            return line.substr(at);
    }
    return "";
}

// A suite run on a chosen runtime (LD_LIBRARY_PATH) tests the program on it.
TEST(StartUp, TheProgramRunsOnTheTestsOwnSdlRuntime) {
    const std::string own = sdlLibraryOf("self");
    ASSERT_NE(own, "");
    ChildProcess app(fontglanceRun({kFont}));
    ASSERT_TRUE(app.waitForStdout("\n", std::chrono::seconds(10))) << app.err();
    EXPECT_EQ(sdlLibraryOf(std::to_string(app.pid())), own);
    EXPECT_EQ(onSdl12Compat(), own.find("sdl12-compat") != std::string::npos);
}

}  // namespace
