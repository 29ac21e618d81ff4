#pragma once

#include "child_process.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <initializer_list>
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

// True where FONTGLANCE_REQUIRE_ALL=1 (./test sets it): a test that lacks a tool,
// a package or a privilege fails there instead of skipping.
bool requireAll();

// What each of whys says is missing, joined by ", "; empty when none is.
std::string allMissing(std::initializer_list<std::string> whys);

// Skips the test, saying in one line everything it needs that is missing (each
// argument empty or what one need lacks), when any is; fails it instead where
// requireAll(). A test that does not apply (a runtime's own behaviour) skips
// with GTEST_SKIP.
#define SKIP_IF_MISSING(...)                                    \
    do {                                                        \
        const std::string missing_ = allMissing({__VA_ARGS__}); \
        if (!missing_.empty()) {                                \
            if (requireAll()) FAIL() << "missing " << missing_; \
            GTEST_SKIP() << "missing " << missing_;             \
        }                                                       \
    } while (0)

// Empty when the file is there; else the file and the package that brings it.
std::string missingFile(const std::string& path, const std::string& package);

// Empty when the command is in the system's command directories (or is an
// absolute path that runs); else the command and the package that brings it.
std::string missingCommand(const std::string& command, const std::string& package);

// Empty where localedef can make the locale (source and charmap as Debian's
// locales package holds them); else what is missing.
std::string missingLocaleSources(const std::string& source, const std::string& charmap);

// Empty where fontTools (Debian's python3-fonttools) can make test fonts; else why not.
std::string whyNoFontTools();

// Runs a Python program with fontTools importable (Debian's own interpreter,
// whose modules python3-fonttools installs); args become sys.argv[1:].
RunResult runFontTools(const std::string& program, const std::vector<std::string>& args);

// A font collection at path holding the faces of the given font files, in order.
RunResult makeCollection(const std::vector<std::string>& faces, const std::string& path);

// A fresh directory under /tmp, removed with everything in it at the end of its scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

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

// A small file system of the test's own (tmpfs, which needs root), mounted for
// its lifetime.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    bool mounted_ = false;
    std::string error_;
};

// DejaVu Sans (face 0) and DejaVu Serif Bold (face 1) as one collection, made in
// a directory of its own; made() says whether it could be.
class TwoFaceCollection {
  public:
    TwoFaceCollection();
    const std::string& path() const { return path_; }
    const RunResult& made() const { return made_; }

  private:
    TempDir dir_;
    std::string path_;
    RunResult made_;
};

std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Sorted names of the entries of a directory.
std::vector<std::string> listDir(const std::string& dir);

// What this process's SDL says when its video cannot start with driver: the
// runtimes word it differently.
std::string sdlInitError(const std::string& driver);

// True on sdl12-compat (SDL 1.2's interface over SDL 2), which reports 1.2.50 or later.
bool onSdl12Compat();

// The font library started in the test's own process, for expected images.
class InProcessFont {
  public:
    InProcessFont(const char* path, int size, long index = 0);
    ~InProcessFont();
    InProcessFont(const InProcessFont&) = delete;
    InProcessFont& operator=(const InProcessFont&) = delete;
    TTF_Font* get() const { return font_; }

  private:
    TTF_Font* font_ = nullptr;
};

// What SDL's BMP writer makes of an image.
std::string bmpBytes(SDL_Surface* image);

// The font settings the options give, applied to a font of the test's own.
struct FontSettings {
    int size = 18;
    int style = 0, outline = 0, kerning = 1, hinting = 0;
    SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
};
void applyFontSettings(TTF_Font* font, const FontSettings& s);

// The preview's report line for a font and the renderer's image of its text.
std::string reportLine(TTF_Font* font, SDL_Surface* image);

// The calls a run that got as far as the font logs, in order: its start-up,
// one SDL_FreeSurface for each image named (in the order freed), then the font
// and both libraries released.
std::vector<std::string> callsFreeing(const std::vector<std::string>& images);

// What a whole preview frees: the caption once drawn, the renderer's image
// once converted, the stamp at shutdown. Inline, so that a test's own
// constants made from it are made after it.
inline const std::vector<std::string> kPreviewImages = {"caption", "renderer's image", "stamp"};

// The run under valgrind's memcheck: status 99 on an invalid access, a use of
// an uninitialised value or a definite leak; suppressed is only what a library
// keeps itself.
ChildProcess::Options underMemcheck(ChildProcess::Options run);

// Empty where memcheck can judge the program; else why not (no valgrind, a
// sanitizer build, or sdl12-compat, whose SDL 2 reads uninitialised memory itself).
std::string whyNoMemcheck();
