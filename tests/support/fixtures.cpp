/*
 * Prepares runs of the program under test and makes the files, fonts and expected results they are
 * compared with. A run is a ChildProcess::Options value: fontglanceRun makes the base, and helpers
 * such as asNobody, losingOutput and underMemcheck take a copy and return it changed. Dump gathers
 * settings through chained calls and adds the fault library and shell wrapper only when options()
 * is called. Checks for a test's needs return an empty string when the need is met, so allMissing
 * can join their results.
 */
#include "fixtures.h"

#include "options.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The program's own, after "Usage: ": the unit test holds its exact text.
std::string allMissing(std::initializer_list<std::string> whys) {
    // The separator depends on what is already collected, not on position: "", "a", "b" gives "a,
    // b".
    std::string all;
    for (const std::string& why : whys)
        if (!why.empty()) all += (all.empty() ? "" : ", ") + why;
    return all;
}

// Cuts seven characters by count without comparing them, so usageLine's result must begin with
// that prefix.
const std::string kUsageTail = usageLine("").substr(std::string("Usage: ").size());

ChildProcess::Options fontglanceRun(std::vector<std::string> args, const std::string& videoDriver) {
    ChildProcess::Options run;
    run.program = FONTGLANCE_BIN;
    run.argv = std::move(args);
    // argv[0] is the name the program sees, apart from run.program; later helpers rely on it being
    // first.
    run.argv.insert(run.argv.begin(), "fontglance");
    if (!videoDriver.empty()) run.env["SDL_VIDEODRIVER"] = videoDriver;
    run.env["LSAN_OPTIONS"] = LSAN_OPTIONS_FOR_RUNS;  // read only by sanitizer builds
    // A damaged font can make the font library ask for an impossible amount of
    // memory; the C library's allocator refuses it and the library reports the
    // failure. The sanitizer's allocator would abort instead.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended after the caller's own options, so it wins over an earlier value of the same flag:
    // "a=1" becomes "a=1:allocator_may_return_null=1".
    run.env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") +
                              (asan != nullptr ? ":" : "") + "allocator_may_return_null=1";
    return run;
}

ChildProcess::Options asNobody(ChildProcess::Options run, const TempDir& bin) {
    // mkdtemp makes the directory for its owner alone; user 65534 could not reach the copy without
    // this.
    chmod(bin.path().c_str(), 0755);
    writeFile(bin / "fontglance", readFile(FONTGLANCE_BIN));
    chmod((bin / "fontglance").c_str(), 0755);
    run.program = "/usr/bin/setpriv";
    // setpriv runs its first non-option argument, so the invocation name must become the copy's
    // path before setpriv's own words go in front.
    run.argv[0] = bin / "fontglance";
    run.argv.insert(run.argv.begin(),
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return run;
}

ChildProcess::Options losingOutput(ChildProcess::Options run, const LostOutput& lost) {
    // With descriptor 1 closed a write fails as a bad descriptor; /dev/full opens normally and
    // fails each write as if the disk were full.
    if (lost.closed)
        run.closedFds = {1};
    else
        run.stdoutFile = "/dev/full";
    return run;
}

RunResult runCommand(const std::vector<std::string>& argv) {
    ChildProcess::Options run;
    // An empty argv throws std::out_of_range here.
    run.program = argv.at(0);
    run.argv = argv;
    return runToEnd(run);
}

namespace {

// Replaces any LD_PRELOAD already set for the run.
void loadFaultLibrary(ChildProcess::Options& run) { run.env["LD_PRELOAD"] = FAULT_PRELOAD; }

}  // namespace

void injectFaults(ChildProcess::Options& run, const std::string& fail, const std::string& log) {
    loadFaultLibrary(run);
    run.env["FAULT_FAIL"] = fail;
    run.env["FAULT_LOG"] = log;
}

namespace {

const char* const kPython = "/usr/bin/python3";

}  // namespace

RunResult runFontTools(const std::string& program, const std::vector<std::string>& args) {
    // With -c, Python puts "-c" in sys.argv[0], so args start at sys.argv[1].
    std::vector<std::string> argv = {kPython, "-c", program};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv);
}

bool requireAll() {
    const char* value = std::getenv("FONTGLANCE_REQUIRE_ALL");
    return value != nullptr && std::string(value) == "1";
}

namespace {

std::string withPackage(const std::string& what, const std::string& package) {
    return what + " (package " + package + ")";
}

// FONTGLANCE_TEST_HIDE lists, space-separated, commands and files that count
// as missing here: the skip lines are tested on a machine that has them all.
bool hidden(const std::string& what) {
    const char* list = std::getenv("FONTGLANCE_TEST_HIDE");
    if (list == nullptr) return false;
    // Spaces at both ends let whole entries match and nothing shorter: in " Xvfb python3 ",
    // "python3" is found but "python" is not.
    const std::string padded = std::string(" ") + list + " ";
    return padded.find(" " + what + " ") != std::string::npos;
}

}  // namespace

std::string missingFile(const std::string& path, const std::string& package) {
    return !hidden(path) && access(path.c_str(), R_OK) == 0 ? "" : withPackage(path, package);
}

std::string missingCommand(const std::string& command, const std::string& package) {
    if (hidden(command)) return withPackage(command, package);
    // A name with a slash is checked at that path alone; a bare name is looked for in the fixed
    // list below, whatever PATH says.
    if (command.find('/') != std::string::npos)
        return access(command.c_str(), X_OK) == 0 ? "" : withPackage(command, package);
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        if (access((std::string(dir) + "/" + command).c_str(), X_OK) == 0) return "";
    return withPackage(command, package);
}

std::string missingLocaleSources(const std::string& source, const std::string& charmap) {
    // Each check runs only while nothing is missing, so the result names the first lack and not
    // all of them.
    std::string missing = missingCommand("localedef", "libc-bin");
    if (missing.empty()) missing = missingFile("/usr/share/i18n/locales/" + source, "locales");
    if (missing.empty())
        missing = missingFile("/usr/share/i18n/charmaps/" + charmap + ".gz", "locales");
    return missing;
}

std::string whyNoFontTools() {
    std::string missing = missingCommand(kPython, "python3");
    // The import is tried only once the interpreter is known to exist; a failed import ends Python
    // with a nonzero status.
    if (missing.empty() && runFontTools("import fontTools", {}).status != 0)
        missing = withPackage("fontTools", "python3-fonttools");
    return missing;
}

RunResult makeCollection(const std::vector<std::string>& faces, const std::string& path) {
    // The output path goes first so that any number of faces can follow: sys.argv[1] is written,
    // sys.argv[2:] are read.
    std::vector<std::string> args = {path};
    args.insert(args.end(), faces.begin(), faces.end());
    return runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont, TTCollection\n"
        "c = TTCollection()\n"
        "c.fonts = [TTFont(f) for f in sys.argv[2:]]\n"
        "c.save(sys.argv[1])\n",
        args);
}

Dump::Dump(const TempDir& dir, std::vector<std::string> args) {
    // After fontglanceRun the arguments are "fontglance", "-dump" and then args; making() counts
    // on that order.
    args.insert(args.begin(), "-dump");
    run_ = fontglanceRun(std::move(args));
    run_.workDir = dir.path();
}

Dump& Dump::with(const std::string& name, const std::string& value) {
    run_.env[name] = value;
    return *this;
}

Dump& Dump::onDriver(const std::string& driver) {
    // An empty driver removes the variable, which is not the same as setting it to an empty
    // string.
    if (driver.empty()) {
        run_.env.erase("SDL_VIDEODRIVER");
        return *this;
    }
    return with("SDL_VIDEODRIVER", driver);
}

// Only the variable is set here; options() sees the FAULT_ prefix and loads the library that reads
// it.
Dump& Dump::failing(const std::string& calls) { return with("FAULT_FAIL", calls); }

Dump& Dump::logging(const std::string& path) { return with("FAULT_LOG", path); }

Dump& Dump::raising(const std::string& call, int signal) {
    // Joins call and signal number: "SDL_Init" with 15 gives "SDL_Init:15".
    return with("FAULT_RAISE", call + ":" + std::to_string(signal));
}

Dump& Dump::afterShell(const std::string& line) {
    shellLine_ = line;
    return *this;
}

Dump& Dump::making(const std::vector<std::string>& words) {
    // Must find "-dump" still at index 1, so it is called at most once on a Dump; a second call
    // would erase the first of the earlier words.
    run_.argv.erase(run_.argv.begin() + 1);  // "-dump", after the invocation name
    run_.argv.insert(run_.argv.begin() + 1, words.begin(), words.end());
    return *this;
}

SmallFileSystem::SmallFileSystem(const std::string& size) {
    const RunResult r = runCommand(
        {"/bin/mount", "-t", "tmpfs", "-o", "size=" + size, "fontglance-test", dir_.path()});
    // The destructor unmounts only what was mounted here, so a refused mount leaves just the
    // directory to remove.
    mounted_ = r.status == 0;
    error_ = r.err;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) runCommand({"/bin/umount", dir_.path()});
}

ChildProcess::Options Dump::options() const {
    // Works on a copy, so one Dump can give several runs. The loop walks run_.env and changes only
    // the copy's map.
    ChildProcess::Options run = run_;
    for (const auto& [name, value] : run_.env)
        if (name.rfind("FAULT_", 0) == 0) loadFaultLibrary(run);
    if (!shellLine_.empty()) {
        // The fault library is the program's alone: the shell gets it only for
        // its exec (a 32-bit build's library does not even load into the shell).
        const auto preload = run.env.find("LD_PRELOAD");
        // After sh -c and its script, the next word becomes $0 and the rest "$@". Here $0 is
        // FONTGLANCE_BIN, so exec replaces the shell with the program and passes its arguments
        // unchanged.
        std::string exec = "exec \"$0\" \"$@\"";
        // The invocation name goes, since the program now gets its path as argv[0].
        run.argv.erase(run.argv.begin());
        if (preload != run.env.end()) {
            // The library's path travels as $1, and shift drops it before the program's arguments
            // are passed. For "-dump x" the words after the script are FONTGLANCE_BIN, the
            // library, "-dump", "x", and the program gets "-dump x".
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
    // Needs "-dump" among the arguments, because erasing at the end iterator is undefined. After
    // making(), the words given there must include it.
    run.argv.erase(std::find(run.argv.begin(), run.argv.end(), "-dump"));
    return run;
}

// Members are built in declaration order: the directory exists before path_ names a file in it,
// and path_ is set before makeCollection writes there.
TwoFaceCollection::TwoFaceCollection()
    : path_(dir_ / "two.ttc"), made_(makeCollection({SANS_FONT, SERIF_BOLD_FONT}, path_)) {}

TempDir::TempDir() : path_("/tmp/fontglance-test-XXXXXX") {
    if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string sdlInitError(const std::string& driver) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the string that getenv returned.
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    std::string error = "(started)";
    // The message is copied out before SDL_QuitSubSystem runs, and the environment is restored on
    // both outcomes.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (old != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    return error;
}

bool onSdl12Compat() {
    const SDL_version* v = SDL_Linked_Version();
    // 1.2.15 gives false, 1.2.50 and 1.2.68 give true.
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

InProcessFont::InProcessFont(const char* path, int size, long index) {
    // The library is started once and left running, so fonts with overlapping lifetimes can share
    // it. When the constructor throws, the destructor does not run.
    if (TTF_WasInit() == 0 && TTF_Init() < 0) throw std::runtime_error("TTF_Init failed");
    font_ = TTF_OpenFontIndex(path, size, index);
    if (font_ == nullptr) throw std::runtime_error(std::string("TTF_OpenFont: ") + SDL_GetError());
}

InProcessFont::~InProcessFont() { TTF_CloseFont(font_); }

std::string bmpBytes(SDL_Surface* image) {
    char path[] = "/tmp/fontglance-bmp-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    // Only the unique name is needed; SDL_SaveBMP opens the path itself.
    close(fd);
    if (SDL_SaveBMP(image, path) != 0) throw std::runtime_error("SDL_SaveBMP failed");
    std::string bytes = readFile(path);
    unlink(path);
    return bytes;
}

void applyFontSettings(TTF_Font* font, const FontSettings& s) {
    // Size and colours are not applied here: the size is fixed when the font is opened, and
    // SDL_ttf takes colours when it renders.
    TTF_SetFontStyle(font, s.style);
    TTF_SetFontOutline(font, s.outline);
    TTF_SetFontKerning(font, s.kerning);
    TTF_SetFontHinting(font, s.hinting);
}

std::string reportLine(TTF_Font* font, SDL_Surface* image) {
    return "Font is generally " + std::to_string(TTF_FontHeight(font)) + " big, and string is " +
           std::to_string(image->h) + " big\n";
}

std::vector<std::string> callsFreeing(const std::vector<std::string>& images) {
    std::vector<std::string> calls = {"SDL_Init", "TTF_Init", "TTF_OpenFont"};
    // Only the number of names counts, as the log has no labels: two images give eight calls.
    calls.insert(calls.end(), images.size(), "SDL_FreeSurface");
    calls.insert(calls.end(), {"TTF_CloseFont", "TTF_Quit", "SDL_Quit"});
    return calls;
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
    // run.program already stands as valgrind's target, so the old argv[0] is skipped and the rest
    // follow.
    argv.insert(argv.end(), run.argv.begin() + 1, run.argv.end());
    run.program = "/usr/bin/valgrind";
    run.argv = argv;
    return run;
}

// A sanitizer build answers at compile time, before the SDL runtime is asked.
std::string whyNoMemcheck() {
#if defined(__SANITIZE_ADDRESS__)
    return "memcheck and the sanitizers do not mix";
#endif
    if (onSdl12Compat()) return "memcheck runs on classic SDL 1.2";
    return "";
}
