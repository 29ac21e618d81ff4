// Measures fontglance against the bare library calls, FreeType's viewer and
// ImageMagick, each figure a ratio of two programs run alternately (A B A B)
// in the same run, and prints one table. Run through bench/run, which builds
// it and starts the X server.
// Usage: bench_run [--quick] <output directory for the chart>
#include "child_process.h"
#include "glyph_dump.h"
#include "options.h"
#include "x_windows.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

Display* dpy = nullptr;
bool quick = false;
std::string workDir;  // this run's own temporary directory: two runs never collide

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
    KeySym quitKey = XK_space;
};

// What one run of a preview gives.
struct Run {
    double firstFrame = -1;                // ms from exec until caption and text are on screen
    double pss = -1, dirty = -1;           // kB while waiting
    double perStamp = -1;                  // ms per click until the last stamp shows
    std::map<std::string, double> phases;  // ms from exec, from the phase shim
};

struct Region {
    int x, y, w, h;
};

// Dark pixels, as text on the light background makes them.
int darkPixels(Window w, Region r) {
    XImage* image = XGetImage(dpy, w, r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int dark = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384) ++dark;
        }
    XDestroyImage(image);
    return dark;
}

// The caption at the top left and the text across the middle, on a window
// already cleared to its light background (a mapped window starts black).
bool captionAndTextShown(Window w) {
    return darkPixels(w, {639, 479, 1, 1}) == 0 && darkPixels(w, {4, 0, 80, 240}) >= 20 &&
           darkPixels(w, {0, 200, 640, 80}) >= 20;
}

Window viewableWindow() { return findTopLevelWindow(dpy, 640, 480, ""); }

int errorsIgnored(Display*, XErrorEvent*) { return 0; }

void pointerTo(Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, 0, rx, ry, CurrentTime);
}

std::map<std::string, double> readPhases(const std::string& path, Clock::time_point start) {
    std::map<std::string, double> phases;
    std::ifstream in(path);
    const double startNs =
        std::chrono::duration<double, std::nano>(start.time_since_epoch()).count();
    std::string name;
    double ns = 0;
    while (in >> name >> ns) phases.emplace(name, (ns - startNs) / 1e6);
    return phases;
}

double smapsField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1);
    return -1;
}

// Starts p, waits for its first frame, measures, clicks, ends it.
Run runPreview(const Program& p, int clicks, const std::string& phaseLog) {
    Run r;
    ChildProcess::Options options;
    options.program = p.argv.at(0);
    options.argv = p.argv;
    options.env = {p.env.begin(), p.env.end()};
    options.env["DISPLAY"] = DisplayString(dpy);
    options.stdoutFile = "/dev/null";
    if (!phaseLog.empty()) {
        std::remove(phaseLog.c_str());
        options.env["PHASE_LOG"] = phaseLog;
        options.env["LD_PRELOAD"] = PHASE_SHIM;
    }
    std::fflush(stdout);  // the child must not write the table's buffered lines again
    const Clock::time_point start = Clock::now();
    ChildProcess app(options);
    // Polling the server hard would slow the program's own round trips: until
    // a window maps, wait for the map event; then look at its pixels each 0.5 ms.
    Window w = 0;
    while (msSince(start) < 20000) {
        if (w == 0) {
            pollfd x = {ConnectionNumber(dpy), POLLIN, 0};
            if (XPending(dpy) == 0) poll(&x, 1, 5);
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
            }
            w = viewableWindow();
        } else if (captionAndTextShown(w)) {
            r.firstFrame = msSince(start);
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            w = viewableWindow();  // SDL 2 may replace its first window with another
        }
        if (!app.running()) {
            std::fprintf(stderr, "bench: %s ended before its first frame: %s\n", p.label.c_str(),
                         app.err().c_str());
            return r;
        }
    }
    if (r.firstFrame < 0)
        std::fprintf(stderr, "bench: %s: no first frame in 20 s (window %s)\n", p.label.c_str(),
                     w != 0 ? "mapped" : "not mapped");
    if (r.firstFrame >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // settled, waiting
        r.pss = smapsField(app.pid(), "Pss");
        r.dirty = smapsField(app.pid(), "Private_Dirty");
    }
    if (r.firstFrame >= 0 && clicks > 0) {
        // Earlier stamps in one row, the last one below them where none reaches.
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < clicks; ++i) {
            const bool last = i == clicks - 1;
            pointerTo(w, last ? 320 : 80 + (i * 37) % 480, last ? 440 : 360);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        }
        XFlush(dpy);
        while (msSince(first) < 20000) {
            if (darkPixels(w, {200, 434, 240, 12}) >= 20) {
                r.perStamp = msSince(first) / clicks;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (w != 0) {
        pointerTo(w, 320, 240);
        const KeyCode key = XKeysymToKeycode(dpy, p.quitKey);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        XFlush(dpy);
    }
    app.wait(std::chrono::seconds(5));  // killed if the key did not end it
    if (!phaseLog.empty()) r.phases = readPhases(phaseLog, start);
    // Let the server finish with the client that left before the next one starts.
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One row of the table: A against B over alternating pairs.
struct Pairs {
    std::vector<double> a, b;
    void add(double x, double y) {
        if (x > 0 && y > 0) a.push_back(x), b.push_back(y);
    }
};

std::vector<double> ratiosOf(const Pairs& p) {
    std::vector<double> ratios;
    for (size_t i = 0; i < p.a.size(); ++i) ratios.push_back(p.a[i] / p.b[i]);
    return ratios;
}

void row(const std::string& what, const Pairs& p, const std::string& unit) {
    const std::vector<double> ratios = ratiosOf(p);
    char line[256];
    if (ratios.empty()) {
        std::snprintf(line, sizeof line, "%-52s %12s %12s %7s %13s %5d", what.c_str(), "-", "-",
                      "-", "no data", 0);
    } else {
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", *lo, *hi);
        std::snprintf(line, sizeof line, "%-52s %9.2f %-2s %9.2f %-2s %7.3f %13s %5zu",
                      what.c_str(), median(p.a), unit.c_str(), median(p.b), unit.c_str(),
                      median(ratios), range, ratios.size());
    }
    std::puts(line);
    std::fflush(stdout);
}

// A ratio the program must keep: the median of the per-pair ratios.
void target(const std::string& what, const Pairs& p, double most) {
    const std::vector<double> ratios = ratiosOf(p);
    if (ratios.empty()) {
        std::printf("target: %s at most %.1f: no data\n", what.c_str(), most);
        return;
    }
    const double ratio = median(ratios);
    std::printf("target: %s at most %.1f: %.2f, %s\n", what.c_str(), most, ratio,
                ratio <= most ? "met" : "MISSED");
}

void progress(const std::string& what) { std::fprintf(stderr, "bench: %s\n", what.c_str()); }

// A against B, n alternating pairs of previews; rows for the chosen figures.
struct Compared {
    Pairs frame, pss, dirty, stamp;
    std::map<std::string, Pairs> phases;
};

// The figures a row of the table can report.
enum Figure { FirstFrame, Pss, Dirty, Stamp };

const Pairs& figureOf(const Compared& c, Figure f) {
    switch (f) {
        case FirstFrame: return c.frame;
        case Pss: return c.pss;
        case Dirty: return c.dirty;
        case Stamp: break;
    }
    return c.stamp;
}

Compared compare(const Program& a, const Program& b, int n, int clicks, bool phases = false) {
    progress(a.label + " against " + b.label + ", " + std::to_string(n) + " pairs");
    Compared c;
    const std::string log = workDir + "/phases";
    for (int i = 0; i < n; ++i) {
        // A B, then B A: neither program always runs on the other's heels.
        Run x, y;
        if (i % 2 == 0) {
            x = runPreview(a, clicks, phases ? log : "");
            y = runPreview(b, clicks, phases ? log : "");
        } else {
            y = runPreview(b, clicks, phases ? log : "");
            x = runPreview(a, clicks, phases ? log : "");
        }
        c.frame.add(x.firstFrame, y.firstFrame);
        c.pss.add(x.pss, y.pss);
        c.dirty.add(x.dirty, y.dirty);
        c.stamp.add(x.perStamp, y.perStamp);
        for (const auto& [name, ms] : x.phases)
            if (y.phases.count(name) != 0) c.phases[name].add(ms, y.phases.at(name));
    }
    return c;
}

std::string fontPath() { return FONT_PATH; }

Program fontglance(const std::string& size, const std::string& text,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.begin(), {{"SDL_VIDEODRIVER", "x11"}, {"LC_ALL", "C.UTF-8"}});
    return {"fontglance", {FONTGLANCE_BIN, fontPath(), size, text}, env};
}

Program bare(const std::string& size, const std::string& text, bool sameSetUp) {
    std::vector<std::pair<std::string, std::string>> env = {{"SDL_VIDEODRIVER", "x11"},
                                                            {"LC_ALL", "C.UTF-8"}};
    if (sameSetUp) env.push_back({"XCOMPOSEFILE", "/dev/null"});
    return {sameSetUp ? "bare calls, same set-up" : "bare calls",
            {BARE_PREVIEW_BIN, fontPath(), size, text},
            env};
}

const char* const kText = "The quick brown fox jumped over the lazy dog";

// Whole dumps in-process: dumpGlyphs against the bare loop of the same calls.
void bareDump(TTF_Font* font) {
    const SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
    for (int code = 48; code <= 122; ++code) {
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code), fg, bg);
        if (image == nullptr) continue;
        const std::string name = "glyph-" + std::to_string(code) + ".bmp";
        SDL_SaveBMP_RW(image, SDL_RWFromFile(name.c_str(), "wb"), 1);
        SDL_FreeSurface(image);
    }
}

double timed(const std::function<void()>& f) {
    const Clock::time_point t = Clock::now();
    f();
    return msSince(t);
}

// Runs a program in dir to its end; its peak resident memory in kB.
long runIn(const std::vector<std::string>& args, const std::string& dir) {
    ChildProcess::Options options;
    options.program = args.at(0);
    options.argv = args;
    options.workDir = dir;
    ChildProcess app(options);
    app.wait(std::chrono::minutes(5));
    return app.maxRssKb();
}

// ImageMagick writing the same 75 glyphs, one process for all.
std::vector<std::string> magickDump() {
    std::vector<std::string> args = {"/usr/bin/convert", "-font", fontPath(), "-pointsize", "18",
                                     "-background",      "white", "-fill",    "black"};
    for (int code = 48; code <= 122; ++code) {
        std::string label(1, static_cast<char>(code));
        if (label == "\\" || label == "%") label += label;  // its escapes
        if (label == "@") label = "\\@";                    // @ would read a file
        const std::string file = "BMP3:glyph-" + std::to_string(code) + ".bmp";
        args.push_back("label:" + label);
        if (code < 122)
            args.insert(args.end(), {"-write", file, "+delete"});
        else
            args.push_back(file);  // the last one is the command's own output
    }
    return args;
}

// Peak resident memory of a child process that runs body (the bare loop, in a
// fork of this process), in kB.
long peakKb(const std::function<void()>& body) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// The font library keeps every glyph it renders until the font closes; the
// dump empties that cache after each glyph, the bare loop does not.
void dumpMemoryRows(const std::string& dir, int n) {
    for (const int size : {18, 1000, 5000}) {
        const std::string pt = std::to_string(size);
        Pairs memory;
        for (int i = 0; i < (size == 5000 ? 1 : std::max(1, n / 10)); ++i) {
            const long a = runIn({FONTGLANCE_BIN, "-dump", FONT_PATH, pt}, dir);
            const long b = peakKb([&] {
                if (chdir(dir.c_str()) != 0) _exit(126);
                TTF_Init();
                bareDump(TTF_OpenFont(FONT_PATH, size));
            });
            memory.add(static_cast<double>(a), static_cast<double>(b));
        }
        row("dump peak memory " + pt + " pt, fontglance / bare loop", memory, "kB");
    }
}

void dumpRows(int n) {
    progress("dumps, " + std::to_string(n) + " pairs");
    const std::string dir = workDir + "/dump";
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(FONT_PATH, 18);
    PreviewOptions options;
    Pairs inProcess;
    for (int i = 0; i < n * 4; ++i) {
        const double a = timed([&] { dumpGlyphs(font, options); });
        const double b = timed([&] { bareDump(font); });
        inProcess.add(a, b);
    }
    TTF_CloseFont(font);
    TTF_Quit();
    std::filesystem::current_path(previous);
    row("dump, dumpGlyphs / bare loop (in-process)", inProcess, "ms");
    Pairs magick;
    for (int i = 0; i < n; ++i) {
        const double a = timed([&] { runIn({FONTGLANCE_BIN, "-dump", FONT_PATH}, dir); });
        const double b = timed([&] { runIn(magickDump(), dir); });
        magick.add(a, b);
    }
    row("dump, fontglance -dump / ImageMagick, 75 glyphs", magick, "ms");
    dumpMemoryRows(dir, n);
    std::filesystem::remove_all(dir);
}

struct Growth {
    std::string axis, value;
    double frame, frameBare, stamp, stampBare;  // medians, ms
};

// Four small panels: first frame and per-stamp cost against text length and
// point size, fontglance and the bare calls with the same set-up, each panel
// on its own scale from 0.
void writeChart(const std::vector<Growth>& points, const std::string& path) {
    std::ofstream svg(path);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='420' "
           "font-family='sans-serif' font-size='11'>\n<rect width='640' height='420' "
           "fill='white'/>\n";
    const char* axes[] = {"text length (characters)", "point size"};
    for (int panel = 0; panel < 4; ++panel) {
        const char* axis = axes[panel % 2];
        const bool stamp = panel >= 2;
        std::vector<Growth> p;
        for (const Growth& g : points)
            if (g.axis == axis) p.push_back(g);
        if (p.empty()) continue;
        double top = 0;
        for (const Growth& g : p)
            top = std::max({top, stamp ? g.stamp : g.frame, stamp ? g.stampBare : g.frameBare});
        top = top > 0 ? top * 1.1 : 1;
        const int x0 = 60 + (panel % 2) * 310, y0 = 170 + (panel / 2) * 200, w = 240, h = 130;
        char label[96];
        std::snprintf(label, sizeof label, "%s by %s", stamp ? "stamp per click" : "first frame",
                      axis);
        svg << "<text x='" << x0 << "' y='" << y0 - h - 12 << "'>" << label << "</text>\n";
        svg << "<polyline fill='none' stroke='black' points='" << x0 << "," << y0 - h << " " << x0
            << "," << y0 << " " << x0 + w << "," << y0 << "'/>\n";
        std::snprintf(label, sizeof label, "%.2f ms", top);
        svg << "<text x='" << x0 - 55 << "' y='" << y0 - h + 4 << "'>" << label
            << "</text><text x='" << x0 - 15 << "' y='" << y0 + 4 << "'>0</text>\n";
        for (int series = 0; series < 2; ++series) {
            std::string line;
            for (size_t i = 0; i < p.size(); ++i) {
                const double v = stamp ? (series == 0 ? p[i].stamp : p[i].stampBare)
                                       : (series == 0 ? p[i].frame : p[i].frameBare);
                const double x = x0 + w * (p.size() == 1 ? 0.5 : double(i) / (p.size() - 1));
                line += std::to_string(x) + "," + std::to_string(y0 - h * v / top) + " ";
                if (series == 0)
                    svg << "<text x='" << x - 8 << "' y='" << y0 + 15 << "'>" << p[i].value
                        << "</text>\n";
            }
            svg << "<polyline fill='none' stroke='" << (series == 0 ? "#1f5fbf" : "#888888")
                << "' stroke-width='2'" << (series == 0 ? "" : " stroke-dasharray='5,3'")
                << " points='" << line << "'/>\n";
        }
    }
    svg << "<text x='60' y='410' fill='#1f5fbf'>fontglance</text><text x='150' y='410' "
           "fill='#888888'>bare calls, same set-up (dashed); medians; time in ms on a linear "
           "scale from 0</text>\n</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            outDir = argv[i];
    }
    dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "bench: no X display\n");
        return 1;
    }
    XSetErrorHandler(errorsIgnored);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);  // windows mapping
    std::string pattern = "/tmp/fontglance-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench: mkdtemp");
        return 1;
    }
    workDir = pattern;
    const int pairs = quick ? 3 : 30;
    // Three events a click (motion, press, release): SDL 1.2 queues at most 128
    // events, and a burst larger than that would lose clicks.
    const int clicks = quick ? 10 : 30;
    std::printf("%-52s %12s %12s %7s %13s %5s\n", "what (A / B)", "A", "B", "ratio", "min-max",
                "pairs");

    // The preview comparisons: A against B, the figures each row reports, how
    // many pairs and clicks; the growth chart and the phase table read theirs.
    struct Comparison {
        Program a, b;
        std::vector<std::pair<Figure, std::string>> rows;
        int pairs;
        int clicks;
        std::string phaseColumn = "";                         // the phase table's column of B
        std::pair<std::string, std::string> chartPoint = {};  // axis and value, for growth
        std::vector<std::pair<Figure, double>> targets = {};  // the most a figure's ratio may be
    };
    const Program us = fontglance("18", kText);
    const Program ftview = {
        "ftview", {"/usr/bin/ftview", "-e", "unic", "-m", kText, "18", fontPath()}, {}, XK_q};
    const int growthPairs = quick ? 2 : 10;
    const int runtimePairs = quick ? 2 : 30;
    std::vector<Comparison> comparisons = {
        {us,
         bare("18", kText, false),
         {{FirstFrame, "first frame, fontglance / bare calls"},
          {Pss, "memory PSS, fontglance / bare calls"},
          {Dirty, "memory private dirty, fontglance / bare calls"},
          {Stamp, "stamp per click, fontglance / bare calls"}},
         pairs,
         clicks,
         "bare"},
        {us,
         bare("18", kText, true),
         {{FirstFrame, "first frame, fontglance / bare calls, same set-up"},
          {Pss, "memory PSS, fontglance / bare calls, same set-up"},
          {Dirty, "memory private dirty, fontglance / same set-up"},
          {Stamp, "stamp per click, fontglance / bare, same set-up"}},
         pairs,
         clicks,
         "bare+set-up"},
        {us,
         ftview,
         {{FirstFrame, "first frame, fontglance / ftview"},
          {Pss, "memory PSS, fontglance / ftview"},
          {Dirty, "memory private dirty, fontglance / ftview"}},
         pairs,
         0},
    };
    for (int length : {10, 100, 1000}) {
        std::string text;
        while (text.size() < static_cast<size_t>(length)) text += kText + std::string(" ");
        text.resize(length);
        const std::string what = "growth: " + std::to_string(length) + " characters, ";
        comparisons.push_back({fontglance("18", text),
                               bare("18", text, true),
                               {{FirstFrame, what + "first frame"}, {Stamp, what + "stamp"}},
                               growthPairs,
                               clicks,
                               "",
                               {"text length (characters)", std::to_string(length)}});
    }
    for (const char* size : {"12", "48", "200"}) {
        const std::string what = std::string("growth: ") + size + " pt, ";
        comparisons.push_back({fontglance(size, kText),
                               bare(size, kText, true),
                               {{FirstFrame, what + "first frame"}, {Stamp, what + "stamp"}},
                               growthPairs,
                               clicks,
                               "",
                               {"point size", size}});
    }
    const std::string compat = SDL12_COMPAT_DIR;
    const bool haveCompat = std::filesystem::exists(compat + "/libSDL-1.2.so.0");
    if (haveCompat) {
        // As fontglance runs there: SDL 2's software renderer unless told otherwise.
        Program onCompat = fontglance("18", kText, {{"LD_LIBRARY_PATH", compat}});
        onCompat.label = "fontglance on sdl12-compat";
        comparisons.push_back({onCompat,
                               us,
                               {{FirstFrame, "sdl12-compat / classic SDL, first frame"},
                                {Pss, "sdl12-compat / classic SDL, memory PSS"}},
                               runtimePairs,
                               0,
                               "",
                               {},
                               {{FirstFrame, 1.5}, {Pss, 2.0}}});
        // SDL 2's own default: its accelerated (OpenGL) renderer behind the window.
        Program accelerated = fontglance(
            "18", kText, {{"LD_LIBRARY_PATH", compat}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}});
        accelerated.label = "fontglance on sdl12-compat, SDL 2's default renderer";
        comparisons.push_back(
            {accelerated,
             us,
             {{FirstFrame, "sdl12-compat, SDL 2's default / classic, first frame"},
              {Pss, "sdl12-compat, SDL 2's default / classic, memory PSS"}},
             runtimePairs,
             0});
    }

    std::vector<Growth> growth;
    std::vector<std::pair<std::string, Compared>> phaseRuns;
    struct Target {
        std::string what;
        Pairs pairs;
        double most;
    };
    std::vector<Target> targets;  // printed after the table
    for (const Comparison& c : comparisons) {
        const bool phases = !c.phaseColumn.empty();
        Compared got = compare(c.a, c.b, c.pairs, c.clicks, phases);
        for (const auto& [figure, what] : c.rows)
            row(what, figureOf(got, figure), figure == Pss || figure == Dirty ? "kB" : "ms");
        if (!c.chartPoint.first.empty())
            growth.push_back({c.chartPoint.first, c.chartPoint.second, median(got.frame.a),
                              median(got.frame.b), median(got.stamp.a), median(got.stamp.b)});
        if (phases) phaseRuns.emplace_back(c.phaseColumn, got);
        for (const auto& [figure, most] : c.targets)
            for (const auto& [rowFigure, what] : c.rows)
                if (rowFigure == figure) targets.push_back({what, figureOf(got, figure), most});
    }
    dumpRows(pairs);
    writeChart(growth, outDir + "/growth.svg");
    for (const Target& t : targets) target(t.what, t.pairs, t.most);

    // fontglance's column pools its runs from every comparison with a phase
    // column; each other column holds its own program's runs.
    int oursRuns = 0;
    for (const auto& [column, got] : phaseRuns) oursRuns += static_cast<int>(got.frame.a.size());
    std::printf(
        "\nfirst frame by phase, ms from exec, medians (fontglance: %d runs; the others: "
        "%d runs each):\n",
        oursRuns, pairs);
    std::printf("  %-34s %10s", "phase ends", "fontglance");
    for (const auto& [column, got] : phaseRuns) std::printf(" %10s", column.c_str());
    std::printf("\n");
    const std::vector<std::pair<const char*, const char*>> phases = {
        {"loaded", "libraries loaded"},
        {"sdl-init", "SDL's video started"},
        {"font", "font opened"},
        {"mode", "window mode set"},
        {"renders", "caption and text rendered"},
        {"shown", "text pushed to the window"},
        {"waiting", "waiting for events"},
        {"", "on screen (read back)"}};
    for (const auto& [phase, what] : phases) {
        std::vector<double> ours;
        std::vector<std::vector<double>> theirs;
        for (auto& [column, got] : phaseRuns) {
            const Pairs& p = *phase == '\0' ? got.frame : got.phases[phase];
            ours.insert(ours.end(), p.a.begin(), p.a.end());
            theirs.push_back(p.b);
        }
        if (ours.empty()) continue;
        std::printf("  %-34s %10.2f", what, median(ours));
        for (const std::vector<double>& t : theirs) std::printf(" %10.2f", median(t));
        std::printf("\n");
    }
    std::filesystem::remove_all(workDir);
    XCloseDisplay(dpy);
    return 0;
}
