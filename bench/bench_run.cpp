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
#include <cmath>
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

// One side of a comparison: a program (a preview, or a dump run to its end in
// the working directory), or a body run in this process.
struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env = {};
    KeySym quitKey = XK_space;
    std::function<void()> inProcess = {};  // instead of argv
};

// A side that runs in this process.
Program inProcess(const std::string& label, std::function<void()> body) {
    return {label, {}, {}, XK_space, std::move(body)};
}

// The child process that runs p.
ChildProcess::Options optionsOf(const Program& p) {
    ChildProcess::Options options;
    options.program = p.argv.at(0);
    options.argv = p.argv;
    options.env = {p.env.begin(), p.env.end()};
    return options;
}

// What one run of a preview gives.
struct Run {
    double firstFrame = -1;                // ms from exec until caption and text are on screen
    double pss = -1, dirty = -1;           // kB while waiting
    double perStamp = -1;                  // ms per click until the last stamp shows
    double idleWakeups = -1;               // voluntary context switches a second, idle
    std::map<std::string, double> phases;  // ms from exec, from the phase shim
};

struct Region {
    int x, y, w, h;
};

// Dark pixels, as text on the light background makes them.
int darkPixels(Display* dpy, Window w, Region r) {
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
bool captionAndTextShown(Display* dpy, Window w) {
    return darkPixels(dpy, w, {639, 479, 1, 1}) == 0 && darkPixels(dpy, w, {4, 0, 80, 240}) >= 20 &&
           darkPixels(dpy, w, {0, 200, 640, 80}) >= 20;
}

Window viewableWindow(Display* dpy) { return findTopLevelWindow(dpy, 640, 480, ""); }

int errorsIgnored(Display*, XErrorEvent*) { return 0; }

void pointerTo(Display* dpy, Window w, int x, int y) {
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

// How long an idle preview is watched for its wake-ups.
constexpr int kIdleMs = 2000;

// Starts p, waits for its first frame, measures (its idle wake-ups too, where
// idle), clicks, ends it.
Run runPreview(Display* dpy, const Program& p, int clicks, bool idle, const std::string& phaseLog) {
    Run r;
    ChildProcess::Options options = optionsOf(p);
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
            w = viewableWindow(dpy);
        } else if (captionAndTextShown(dpy, w)) {
            r.firstFrame = msSince(start);
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            w = viewableWindow(dpy);  // SDL 2 may replace its first window with another
        }
        if (!app.running()) {
            // Read all it said before saying why.
            const int status = app.wait();
            std::fprintf(stderr, "bench: %s ended before its first frame (status %d): %s\n",
                         p.label.c_str(), status,
                         app.err().empty() ? "nothing on standard error\n" : app.err().c_str());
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
    if (r.firstFrame >= 0 && idle) {
        const long before = voluntaryContextSwitches(app.pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        r.idleWakeups = (voluntaryContextSwitches(app.pid()) - before) * 1000.0 / kIdleMs;
    }
    if (r.firstFrame >= 0 && clicks > 0) {
        // Earlier stamps in one row, the last one below them where none reaches.
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < clicks; ++i) {
            const bool last = i == clicks - 1;
            pointerTo(dpy, w, last ? 320 : 80 + (i * 37) % 480, last ? 440 : 360);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        }
        XFlush(dpy);
        while (msSince(first) < 20000) {
            if (darkPixels(dpy, w, {200, 434, 240, 12}) >= 20) {
                r.perStamp = msSince(first) / clicks;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (w != 0) {
        pointerTo(dpy, w, 320, 240);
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

// One row of the table: A against B over alternating pairs; a side not
// measured in a pair is negative, and the pair is left out.
struct Pairs {
    std::vector<double> a, b;
    void add(double x, double y) {
        if (x >= 0 && y >= 0) a.push_back(x), b.push_back(y);
    }
};

// The pairs' ratios, where B is not 0 (an idle program's wake-ups may be).
std::vector<double> ratiosOf(const Pairs& p) {
    std::vector<double> ratios;
    for (size_t i = 0; i < p.a.size(); ++i)
        if (p.b[i] > 0) ratios.push_back(p.a[i] / p.b[i]);
    return ratios;
}

void row(const std::string& what, int width, const Pairs& p, const char* unit) {
    const std::vector<double> ratios = ratiosOf(p);
    if (p.a.empty()) {
        std::printf("%-*s %12s %12s %7s %13s %5d\n", width, what.c_str(), "-", "-", "-", "no data",
                    0);
    } else if (ratios.empty()) {
        std::printf("%-*s %9.2f %-2s %9.2f %-2s %7s %13s %5zu\n", width, what.c_str(), median(p.a),
                    unit, median(p.b), unit, "-", "B is 0", p.a.size());
    } else {
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", *lo, *hi);
        std::printf("%-*s %9.2f %-2s %9.2f %-2s %7.3f %13s %5zu\n", width, what.c_str(),
                    median(p.a), unit, median(p.b), unit, median(ratios), range, ratios.size());
    }
    std::fflush(stdout);
}

void progress(const std::string& what) { std::fprintf(stderr, "bench: %s\n", what.c_str()); }

// What a row of the table reports.
enum class Figure { FirstFrame, Pss, Dirty, Stamp, IdleWakeups, RunTime, RunPeak };

// How one run of a side gives a figure: a preview measured while it runs, or
// a program (or a body in this process) run to its end.
enum class Source { Preview, WholeRun };

struct FigureKind {
    Figure figure;
    const char* name;
    const char* unit;
    Source source;
};

// Every figure, what it measures and how it is read: a figure is added here.
const FigureKind kFigures[] = {
    {Figure::FirstFrame, "first frame", "ms", Source::Preview},  // exec until caption and text show
    {Figure::Pss, "memory PSS", "kB", Source::Preview},          // while waiting for events
    {Figure::Dirty, "memory private dirty", "kB", Source::Preview},
    {Figure::Stamp, "stamp per click", "ms", Source::Preview},      // until the last stamp shows
    {Figure::IdleWakeups, "idle wake-ups", "/s", Source::Preview},  // voluntary switches, idle
    {Figure::RunTime, "time", "ms", Source::WholeRun},              // exec to exit, wall clock
    {Figure::RunPeak, "peak memory", "kB", Source::WholeRun},       // the largest resident set
};

const FigureKind& kindOf(Figure f) {
    for (const FigureKind& k : kFigures)
        if (k.figure == f) return k;
    std::abort();  // every figure has its row above
}

const char* nameOf(Figure f) { return kindOf(f).name; }
const char* unitOf(Figure f) { return kindOf(f).unit; }
bool fromPreview(Figure f) { return kindOf(f).source == Source::Preview; }

// A against B: the figures it reports, over how many alternating pairs; the
// growth chart, the phase table and the targets read the comparisons that name
// them. Written with named settings: Comparison(context, a, b).measuring(...).over(n).
struct Comparison {
    std::string context;  // what sets the rows apart, after the figure; may be empty
    Program a, b;
    std::vector<Figure> figures;  // all from previews, or all from whole runs
    int pairs = 1;
    int clicks = 0;
    std::string phaseColumn;                         // the phase table's column of B
    std::pair<std::string, std::string> chartPoint;  // axis and value, for growth
    std::vector<std::pair<Figure, double>> targets;  // the most a figure's ratio may be
    std::vector<std::pair<Figure, double>> limits;   // the most A's own median may be

    Comparison(std::string what, Program first, Program second)
        : context(std::move(what)), a(std::move(first)), b(std::move(second)) {}
    Comparison& measuring(std::vector<Figure> f) { return figures = std::move(f), *this; }
    Comparison& over(int n) { return pairs = n, *this; }
    Comparison& clicking(int n) { return clicks = n, *this; }
    Comparison& inPhaseColumn(std::string column) { return phaseColumn = std::move(column), *this; }
    Comparison& chartedAt(std::string axis, std::string value) {
        return chartPoint = {std::move(axis), std::move(value)}, *this;
    }
    Comparison& target(Figure f, double most) { return targets.emplace_back(f, most), *this; }
    Comparison& limit(Figure f, double most) { return limits.emplace_back(f, most), *this; }
};

// Why a comparison cannot be measured as written; empty when it can.
std::string refusalOf(const Comparison& c) {
    if (c.figures.empty()) return "it names no figure";
    for (const Figure f : c.figures)
        if (fromPreview(f) != fromPreview(c.figures[0]))
            return "it mixes figures of previews and of whole runs";
    if (c.pairs < 1) return "it runs no pair";
    if (c.chartPoint.first.empty() != c.chartPoint.second.empty())
        return "its chart point lacks an axis or a value";
    const auto measures = [&](Figure f) {
        return std::find(c.figures.begin(), c.figures.end(), f) != c.figures.end();
    };
    if (!c.chartPoint.first.empty() && !(measures(Figure::FirstFrame) && measures(Figure::Stamp)))
        return "its chart point needs the first frame and the stamp";
    for (const auto& [f, most] : c.targets)
        if (!measures(f)) return std::string("its target on ") + nameOf(f) + " is not measured";
    for (const auto& [f, most] : c.limits)
        if (!measures(f)) return std::string("its limit on ") + nameOf(f) + " is not measured";
    return "";
}

std::string labelOf(const Comparison& c, Figure f) {
    return nameOf(f) + (c.context.empty() ? "" : " (" + c.context + ")") + ", " + c.a.label +
           " / " + c.b.label;
}

// A number with the given digits after the point.
std::string fixed(double value, int digits) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << value;
    return out.str();
}

// One line of the targets: what was asked, then the median reached and
// whether it meets the target, or that no pair measured it.
std::string targetLine(const std::string& asked, const std::vector<double>& values,
                       const std::function<bool(double)>& meets) {
    if (values.empty()) return "target: " + asked + ": no data";
    const double m = median(values);
    return "target: " + asked + ": " + fixed(m, 2) + ", " + (meets(m) ? "met" : "MISSED");
}

// What the pairs of one comparison gave, by figure.
struct Compared {
    std::map<Figure, Pairs> figures;
    std::map<std::string, Pairs> phases;
};

// Peak resident memory of a child process that runs body (in a fork of this
// process), in kB.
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

double timed(const std::function<void()>& f) {
    const Clock::time_point t = Clock::now();
    f();
    return msSince(t);
}

// What one whole run of a side gives; negative where it was not measured.
struct WholeRun {
    double ms = -1, kb = -1;
};

// Runs a side to its end in the working directory: a program (time and peak
// memory from one run), or a body in this process (each asked figure a run of
// its own: the peak needs a fork). A program that fails measures nothing.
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
    if (status != 0) {
        std::fprintf(stderr, "bench: %s ended with status %d: %s\n", p.label.c_str(), status,
                     app.err().empty() ? "nothing on standard error" : app.err().c_str());
        return run;
    }
    run.ms = ms;
    run.kb = static_cast<double>(app.maxRssKb());
    return run;
}

Compared compare(Display* dpy, const Comparison& c, const std::string& workDir) {
    progress(c.a.label + " against " + c.b.label + ", " + std::to_string(c.pairs) + " pairs");
    Compared got;
    const std::string log = c.phaseColumn.empty() ? "" : workDir + "/phases";
    for (int i = 0; i < c.pairs; ++i) {
        // A B, then B A: neither program always runs on the other's heels.
        const bool aFirst = i % 2 == 0;
        if (!fromPreview(c.figures.at(0))) {
            const auto asked = [&](Figure f) {
                return std::find(c.figures.begin(), c.figures.end(), f) != c.figures.end();
            };
            const bool time = asked(Figure::RunTime), peak = asked(Figure::RunPeak);
            const WholeRun first = runWhole(aFirst ? c.a : c.b, time, peak);
            const WholeRun second = runWhole(aFirst ? c.b : c.a, time, peak);
            const WholeRun& x = aFirst ? first : second;
            const WholeRun& y = aFirst ? second : first;
            if (time) got.figures[Figure::RunTime].add(x.ms, y.ms);
            if (peak) got.figures[Figure::RunPeak].add(x.kb, y.kb);
            continue;
        }
        const bool idle =
            std::find(c.figures.begin(), c.figures.end(), Figure::IdleWakeups) != c.figures.end();
        const Run first = runPreview(dpy, aFirst ? c.a : c.b, c.clicks, idle, log);
        const Run second = runPreview(dpy, aFirst ? c.b : c.a, c.clicks, idle, log);
        const Run& x = aFirst ? first : second;
        const Run& y = aFirst ? second : first;
        got.figures[Figure::FirstFrame].add(x.firstFrame, y.firstFrame);
        got.figures[Figure::Pss].add(x.pss, y.pss);
        got.figures[Figure::Dirty].add(x.dirty, y.dirty);
        got.figures[Figure::Stamp].add(x.perStamp, y.perStamp);
        got.figures[Figure::IdleWakeups].add(x.idleWakeups, y.idleWakeups);
        for (const auto& [name, ms] : x.phases)
            if (y.phases.count(name) != 0) got.phases[name].add(ms, y.phases.at(name));
    }
    return got;
}

std::string fontPath() { return FONT_PATH; }

const std::vector<std::pair<std::string, std::string>> kPreviewEnv = {{"SDL_VIDEODRIVER", "x11"},
                                                                      {"LC_ALL", "C.UTF-8"}};

Program fontglance(const std::string& size, const std::string& text,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.begin(), kPreviewEnv.begin(), kPreviewEnv.end());
    return {"fontglance", {FONTGLANCE_BIN, fontPath(), size, text}, env};
}

Program bare(const std::string& size, const std::string& text, bool sameSetUp) {
    std::vector<std::pair<std::string, std::string>> env = kPreviewEnv;
    if (sameSetUp) env.push_back({"XCOMPOSEFILE", "/dev/null"});
    return {sameSetUp ? "bare calls, same set-up" : "bare calls",
            {BARE_PREVIEW_BIN, fontPath(), size, text},
            env};
}

const char* const kText = "The quick brown fox jumped over the lazy dog";

// The bare loop of a dump's calls, into the working directory.
void bareDump(TTF_Font* font) {
    const SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code), fg, bg);
        if (image == nullptr) continue;
        const std::string name = "glyph-" + std::to_string(code) + ".bmp";
        SDL_SaveBMP_RW(image, SDL_RWFromFile(name.c_str(), "wb"), 1);
        SDL_FreeSurface(image);
    }
}

// ImageMagick writing the same 75 glyphs, one process for all.
std::vector<std::string> magickDump() {
    std::vector<std::string> args = {"/usr/bin/convert", "-font", fontPath(), "-pointsize", "18",
                                     "-background",      "white", "-fill",    "black"};
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        std::string label(1, static_cast<char>(code));
        if (label == "\\" || label == "%") label += label;  // its escapes
        if (label == "@") label = "\\@";                    // @ would read a file
        const std::string file = "BMP3:glyph-" + std::to_string(code) + ".bmp";
        args.push_back("label:" + label);
        if (code < kLastGlyphCode)
            args.insert(args.end(), {"-write", file, "+delete"});
        else
            args.push_back(file);  // the last one is the command's own output
    }
    return args;
}

struct Growth {
    std::string axis, value;
    double frame, frameBare, stamp, stampBare;  // medians, ms
};

// Two small panels for each axis the points name (in the order they first
// appear): first frame and per-stamp cost, fontglance and the bare calls with
// the same set-up, each panel on its own scale from 0.
void writeChart(const std::vector<Growth>& points, const std::string& path) {
    std::vector<std::string> axes;
    for (const Growth& g : points)
        if (std::find(axes.begin(), axes.end(), g.axis) == axes.end()) axes.push_back(g.axis);
    const int columns = std::max<int>(1, static_cast<int>(axes.size()));
    const int width = 20 + 310 * columns;
    std::ofstream svg(path);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width
        << "' height='420' font-family='sans-serif' font-size='11'>\n<rect width='" << width
        << "' height='420' fill='white'/>\n";
    for (int panel = 0; panel < 2 * columns && !axes.empty(); ++panel) {
        const std::string& axis = axes[panel % columns];
        const bool stamp = panel >= columns;
        std::vector<Growth> p;
        for (const Growth& g : points)
            if (g.axis == axis) p.push_back(g);
        if (p.empty()) continue;
        double top = 0;
        for (const Growth& g : p)
            top = std::max({top, stamp ? g.stamp : g.frame, stamp ? g.stampBare : g.frameBare});
        top = top > 0 ? top * 1.1 : 1;
        const int x0 = 60 + (panel % columns) * 310, y0 = 170 + (panel / columns) * 200, w = 240,
                  h = 130;
        char label[96];
        std::snprintf(label, sizeof label, "%s by %s", stamp ? "stamp per click" : "first frame",
                      axis.c_str());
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

// A collection of ten faces for -info against fc-query, made with fontTools
// from the faces beside the default font (taken again until there are ten);
// empty, and said, when it cannot be made.
std::string tenFaceCollection() {
    const std::string path = "ten-faces.ttc";
    ChildProcess::Options make;
    make.program = "/usr/bin/python3";
    make.argv = {"python3", "-c",
                 "import glob, os, sys\n"
                 "from fontTools.ttLib import TTFont, TTCollection\n"
                 "files = sorted(glob.glob(os.path.join(os.path.dirname(sys.argv[1]), '*.ttf')))\n"
                 "c = TTCollection()\n"
                 "c.fonts = [TTFont(files[i % len(files)]) for i in range(10)]\n"
                 "c.save(sys.argv[2])\n",
                 fontPath(), path};
    ChildProcess maker(make);
    if (maker.wait(std::chrono::minutes(2)) == 0) return path;
    std::fprintf(stderr, "bench: no ten-face collection: %s\n", maker.err().c_str());
    return "";
}

// The table: every comparison the run makes, in the order printed. font18 is
// the font the in-process dumps render with.
std::vector<Comparison> comparisons(bool quick, TTF_Font* font18) {
    const int pairs = quick ? 3 : 30;
    // Three events a click (motion, press, release): SDL 1.2 queues at most 128
    // events, and a burst larger than that would lose clicks.
    const int clicks = quick ? 10 : 30;
    const int growthPairs = quick ? 2 : 10;
    const int runtimePairs = quick ? 2 : 30;
    using F = Figure;
    const std::vector<Figure> allPreview = {F::FirstFrame, F::Pss, F::Dirty, F::Stamp};
    const std::vector<Figure> whole = {F::RunTime, F::RunPeak};
    const Program us = fontglance("18", kText);
    const Program ftview = {
        "ftview", {"/usr/bin/ftview", "-e", "unic", "-m", kText, "18", fontPath()}, {}, XK_q};
    std::vector<Comparison> table;
    table.push_back(Comparison("", us, bare("18", kText, false))
                        .measuring(allPreview)
                        .over(pairs)
                        .clicking(clicks)
                        .inPhaseColumn("bare"));
    table.push_back(Comparison("", us, bare("18", kText, true))
                        .measuring(allPreview)
                        .over(pairs)
                        .clicking(clicks)
                        .inPhaseColumn("bare+set-up"));
    table.push_back(Comparison("", us, ftview)
                        .measuring({F::FirstFrame, F::Pss, F::Dirty, F::IdleWakeups})
                        .over(pairs)
                        .limit(F::IdleWakeups, 1.0));
    for (int length : {10, 100, 1000}) {
        std::string text;
        while (text.size() < static_cast<size_t>(length)) text += kText + std::string(" ");
        text.resize(length);
        table.push_back(Comparison("growth: " + std::to_string(length) + " characters",
                                   fontglance("18", text), bare("18", text, true))
                            .measuring({F::FirstFrame, F::Stamp})
                            .over(growthPairs)
                            .clicking(clicks)
                            .chartedAt("text length (characters)", std::to_string(length)));
    }
    for (const char* size : {"12", "48", "200"}) {
        table.push_back(Comparison(std::string("growth: ") + size + " pt", fontglance(size, kText),
                                   bare(size, kText, true))
                            .measuring({F::FirstFrame, F::Stamp})
                            .over(growthPairs)
                            .clicking(clicks)
                            .chartedAt("point size", size));
    }
    const std::string compat = SDL12_COMPAT_DIR;
    if (std::filesystem::exists(compat + "/libSDL-1.2.so.0")) {
        Program classic = us;
        classic.label = "classic SDL";
        // As fontglance runs there: SDL 2's software renderer unless told otherwise.
        Program onCompat = fontglance("18", kText, {{"LD_LIBRARY_PATH", compat}});
        onCompat.label = "sdl12-compat";
        table.push_back(Comparison("", onCompat, classic)
                            .measuring({F::FirstFrame, F::Pss})
                            .over(runtimePairs)
                            .target(F::FirstFrame, 1.5)
                            .target(F::Pss, 2.0));
        // SDL 2's own default: its accelerated (OpenGL) renderer behind the window.
        Program accelerated = fontglance(
            "18", kText, {{"LD_LIBRARY_PATH", compat}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}});
        accelerated.label = "sdl12-compat, SDL 2's default";
        table.push_back(Comparison("", accelerated, classic)
                            .measuring({F::FirstFrame, F::Pss})
                            .over(runtimePairs));
        table.push_back(Comparison("", onCompat, ftview)
                            .measuring({F::IdleWakeups})
                            .over(runtimePairs)
                            .limit(F::IdleWakeups, 1.0));
    }
    // Whole dumps: in this process, dumpGlyphs against the bare loop of the
    // same calls; as programs, fontglance against ImageMagick.
    const PreviewOptions defaults;
    table.push_back(Comparison("dump, in-process",
                               inProcess("dumpGlyphs", [=] { dumpGlyphs(font18, defaults); }),
                               inProcess("bare loop", [=] { bareDump(font18); }))
                        .measuring({F::RunTime})
                        .over(pairs * 4));
    table.push_back(Comparison("dump, 75 glyphs",
                               {"fontglance", {FONTGLANCE_BIN, "-dump", fontPath()}},
                               {"ImageMagick", magickDump()})
                        .measuring({F::RunTime})
                        .over(pairs));
    // The font library keeps every glyph it renders until the font closes; the
    // dump empties that cache after each glyph, the bare loop does not.
    for (const int size : {18, 1000, 5000}) {
        const std::string pt = std::to_string(size);
        const std::string font = fontPath();
        table.push_back(Comparison("dump, " + pt + " pt",
                                   {"fontglance", {FONTGLANCE_BIN, "-dump", font, pt}},
                                   inProcess("bare loop",
                                             [=] {
                                                 TTF_Init();
                                                 bareDump(TTF_OpenFont(font.c_str(), size));
                                             }))
                            .measuring({F::RunPeak})
                            .over(size == 5000 ? 1 : std::max(1, pairs / 10)));
    }
    // The preview as an image file: the same font, size and text; the others
    // draw the text alone, fontglance its whole 640x480 frame.
    const Program image = {"fontglance -o",
                           {FONTGLANCE_BIN, "-o", "fontglance.png", fontPath(), "18", kText}};
    const std::vector<Program> imagePeers = {
        {"hb-view", {"/usr/bin/hb-view", "--font-size=18", "-o", "hb-view.png", fontPath(), kText}},
        {"pango-view",
         {"/usr/bin/pango-view", "-q", "--font=DejaVu Sans 18", "-o", "pango-view.png", "-t",
          kText}},
        {"ImageMagick",
         {"/usr/bin/convert", "-font", fontPath(), "-pointsize", "18",
          std::string("label:") + kText, "magick.png"}},
    };
    for (const Program& peer : imagePeers)
        table.push_back(Comparison("image, 18 pt", image, peer)
                            .measuring(whole)
                            .over(pairs)
                            .target(F::RunTime, 1.0)
                            .target(F::RunPeak, 1.0));
    // The font's facts: one face, and a collection of ten (Noto Sans CJK's,
    // bench/run installs it; else one made of the default font's family),
    // against fc-query and ftdump, and against the same library calls bare.
    std::vector<std::pair<std::string, std::string>> infoFonts = {{"DejaVu Sans", fontPath()}};
    const std::string noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (std::filesystem::exists(noto)) {
        infoFonts.emplace_back("Noto Sans CJK, ten faces", noto);
    } else {
        std::fprintf(stderr, "bench: no %s (fonts-noto-cjk): ten faces made instead\n",
                     noto.c_str());
        const std::string collection = tenFaceCollection();
        if (!collection.empty()) infoFonts.emplace_back("ten faces", collection);
    }
    for (const auto& [what, file] : infoFonts) {
        const Program info = {"fontglance -info", {FONTGLANCE_BIN, "-info", file}};
        Comparison fcQuery("facts, " + what, info, {"fc-query", {"/usr/bin/fc-query", file}});
        table.push_back(
            fcQuery.measuring(whole).over(pairs).target(F::RunTime, 1.0).target(F::RunPeak, 1.0));
        table.push_back(Comparison("facts, " + what, info, {"ftdump", {"/usr/bin/ftdump", file}})
                            .measuring(whole)
                            .over(pairs));
        table.push_back(Comparison("facts, " + what, info, {"bare calls", {BARE_INFO_BIN, file}})
                            .measuring(whole)
                            .over(pairs)
                            .target(F::RunTime, 1.05));
    }
    return table;
}

// First frame by phase: fontglance's column pools its runs from every
// comparison with a phase column; each other column holds its own program's.
void printPhases(const std::vector<std::pair<std::string, Compared>>& phaseRuns) {
    size_t oursRuns = 0, theirRuns = 0;
    for (const auto& [column, got] : phaseRuns) {
        oursRuns += got.figures.at(Figure::FirstFrame).a.size();
        theirRuns = got.figures.at(Figure::FirstFrame).b.size();
    }
    std::printf(
        "\nfirst frame by phase, ms from exec, medians (fontglance: %zu runs; the others: "
        "%zu runs each):\n",
        oursRuns, theirRuns);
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
        for (const auto& [column, got] : phaseRuns) {
            const auto found = got.phases.find(phase);
            const Pairs none;
            const Pairs& p = *phase == '\0'              ? got.figures.at(Figure::FirstFrame)
                             : found != got.phases.end() ? found->second
                                                         : none;
            ours.insert(ours.end(), p.a.begin(), p.a.end());
            theirs.push_back(p.b);
        }
        if (ours.empty()) continue;
        std::printf("  %-34s %10.2f", what, median(ours));
        for (const std::vector<double>& t : theirs) std::printf(" %10.2f", median(t));
        std::printf("\n");
    }
}

// The whole run inside its own directory, the current one while it runs.
int measureIn(Display* dpy, const std::string& workDir, bool quick, const std::string& outDir) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workDir);
    TTF_Init();
    TTF_Font* font18 = TTF_OpenFont(FONT_PATH, 18);
    if (font18 == nullptr) {
        std::fprintf(stderr, "bench: %s: %s\n", FONT_PATH, SDL_GetError());
        TTF_Quit();
        std::filesystem::current_path(previous);
        return 1;
    }

    const std::vector<Comparison> table = comparisons(quick, font18);
    bool refused = false;
    for (const Comparison& c : table) {
        const std::string why = refusalOf(c);
        if (why.empty()) continue;
        std::fprintf(stderr, "bench: %s against %s (%s) cannot be measured: %s\n",
                     c.a.label.c_str(), c.b.label.c_str(), c.context.c_str(), why.c_str());
        refused = true;
    }
    if (refused) {
        TTF_CloseFont(font18);
        TTF_Quit();
        std::filesystem::current_path(previous);
        return 1;
    }
    int width = 0;
    for (const Comparison& c : table)
        for (const Figure f : c.figures) width = std::max(width, int(labelOf(c, f).size()));
    std::printf("%-*s %12s %12s %7s %13s %5s\n", width, "what (A / B)", "A", "B", "ratio",
                "min-max", "pairs");
    std::vector<Growth> growth;
    std::vector<std::pair<std::string, Compared>> phaseRuns;
    std::vector<std::string> targets;     // printed after the table
    std::vector<std::string> unmeasured;  // rows that no pair could measure: the run fails
    for (const Comparison& c : table) {
        Compared got = compare(dpy, c, workDir);
        for (const Figure f : c.figures) {
            row(labelOf(c, f), width, got.figures[f], unitOf(f));
            if (got.figures[f].a.empty()) unmeasured.push_back(labelOf(c, f));
        }
        if (!c.chartPoint.first.empty())
            growth.push_back(
                {c.chartPoint.first, c.chartPoint.second, median(got.figures[Figure::FirstFrame].a),
                 median(got.figures[Figure::FirstFrame].b), median(got.figures[Figure::Stamp].a),
                 median(got.figures[Figure::Stamp].b)});
        if (!c.phaseColumn.empty()) phaseRuns.emplace_back(c.phaseColumn, got);
        for (const auto& [figure, most] : c.targets)
            targets.push_back(targetLine(
                labelOf(c, figure) + " at most " +
                    fixed(most, most * 10 == std::floor(most * 10) ? 1 : 2),
                ratiosOf(got.figures[figure]), [most = most](double m) { return m <= most; }));
        for (const auto& [figure, most] : c.limits)
            targets.push_back(targetLine(labelOf(c, figure) + ", " + c.a.label + " under " +
                                             fixed(most, 1) + " " + unitOf(figure),
                                         got.figures[figure].a,
                                         [most = most](double m) { return m < most; }));
    }
    TTF_CloseFont(font18);
    TTF_Quit();
    std::filesystem::current_path(previous);
    writeChart(growth, outDir + "/growth.svg");
    for (const std::string& t : targets) std::puts(t.c_str());
    printPhases(phaseRuns);
    for (const std::string& label : unmeasured)
        std::fprintf(stderr, "bench: no pair measured %s (the reasons are above)\n", label.c_str());
    return unmeasured.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            outDir = argv[i];
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "bench: no X display\n");
        return 1;
    }
    XSetErrorHandler(errorsIgnored);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);  // windows mapping
    // This run's own directory, two runs never collide; the dumps and the fonts
    // it makes go into it, and it goes however the run ends.
    const char* tmp = std::getenv("TMPDIR");
    std::string workDir =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fontglance-bench-XXXXXX";
    if (mkdtemp(workDir.data()) == nullptr) {
        std::perror("bench: mkdtemp");
        XCloseDisplay(dpy);
        return 1;
    }
    const int status = measureIn(dpy, workDir, quick, outDir);
    std::filesystem::remove_all(workDir);
    XCloseDisplay(dpy);
    return status;
}
