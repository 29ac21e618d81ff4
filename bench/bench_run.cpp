// Measures fontglance against the bare library calls, FreeType's viewer and
// ImageMagick, each figure a ratio of two programs run alternately (A B A B)
// in the same run, and prints one table. Run through bench/run, which builds
// it and starts the X server.
// Usage: bench_run [--quick] <output directory for the chart>
#include "comparisons.h"
#include "previews.h"
#include "runs.h"
#include "table_output.h"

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

// Runs the pairs one after another and files each value under A or B, whichever side ran first.
// The first figure alone decides between whole runs and previews, which relies on refusalOf having
// turned down empty lists and mixtures beforehand.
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
            // Only the requested figures are added, so one that was not asked for gets no entry
            // from a whole run.
            const bool time = asked(Figure::RunTime), peak = asked(Figure::RunPeak);
            const WholeRun first = runWhole(aFirst ? c.a : c.b, time, peak);
            const WholeRun second = runWhole(aFirst ? c.b : c.a, time, peak);
            // first and second follow the running order, x and y the sides. In pair 1 B runs
            // first, so x, which is A, refers to second.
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
        // A preview adds all five of its figures, requested or not; measureIn prints just those
        // the comparison names.
        got.figures[Figure::FirstFrame].add(x.firstFrame, y.firstFrame);
        got.figures[Figure::Pss].add(x.pss, y.pss);
        got.figures[Figure::Dirty].add(x.dirty, y.dirty);
        got.figures[Figure::Stamp].add(x.perStamp, y.perStamp);
        got.figures[Figure::IdleWakeups].add(x.idleWakeups, y.idleWakeups);
        // A phase is added only when both sides reported it, so its A and B values stay paired.
        for (const auto& [name, ms] : x.phases)
            if (y.phases.count(name) != 0) got.phases[name].add(ms, y.phases.at(name));
    }
    return got;
}

// The whole run inside its own directory, the current one while it runs.
int measureIn(Display* dpy, const std::string& workDir, bool quick, const std::string& outDir) {
    // The dumps and the made fonts use relative names, so the current directory decides where they
    // land. Each return below restores the previous one, and main can then remove workDir without
    // standing in it.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workDir);
    TTF_Init();
    // The in-process dumps built by comparisons() hold this pointer, so the font must stay open
    // until the whole table has been run.
    TTF_Font* font18 = TTF_OpenFont(FONT_PATH, 18);
    if (font18 == nullptr) {
        std::fprintf(stderr, "bench: %s: %s\n", FONT_PATH, SDL_GetError());
        TTF_Quit();
        std::filesystem::current_path(previous);
        return 1;
    }

    const std::vector<Comparison> table = comparisons(quick, font18);
    // The whole table is checked before anything is measured: a mistake in the last comparison
    // costs no waiting, and all refusals are reported in one go.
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
    // The label column takes the width of the longest label, which has to be known before the
    // heading is printed.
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
            // A row without values does not stop the run. Its label is kept, the remaining
            // comparisons are still measured, and the exit status becomes 1 at the end.
            if (got.figures[f].a.empty()) unmeasured.push_back(labelOf(c, f));
        }
        // The chart takes medians of the first frame and the stamp from both sides; refusalOf has
        // made sure that a charted comparison measures both.
        if (!c.chartPoint.first.empty())
            growth.push_back(
                {c.chartPoint.first, c.chartPoint.second, median(got.figures[Figure::FirstFrame].a),
                 median(got.figures[Figure::FirstFrame].b), median(got.figures[Figure::Stamp].a),
                 median(got.figures[Figure::Stamp].b)});
        // got is copied here, since the targets and limits below still read it.
        if (!c.phaseColumn.empty()) phaseRuns.emplace_back(c.phaseColumn, got);
        // A target bounds the ratio of A to B, and the bound itself passes. It is printed with one
        // decimal where that is exact, else with two: 1.5 times 10 is the whole number 15, while
        // 1.05 gives 10.5 and so keeps both decimals.
        for (const auto& [figure, most] : c.targets)
            targets.push_back(targetLine(
                labelOf(c, figure) + " at most " +
                    fixed(most, most * 10 == std::floor(most * 10) ? 1 : 2),
                ratiosOf(got.figures[figure]), [most = most](double m) { return m <= most; }));
        // A limit bounds A's own values in the figure's unit, whatever B did. The comparison is
        // strict: with a limit of 1.0, exactly 1.0 misses it.
        for (const auto& [figure, most] : c.limits)
            targets.push_back(targetLine(labelOf(c, figure) + ", " + c.a.label + " under " +
                                             fixed(most, 1) + " " + unitOf(figure),
                                         got.figures[figure].a,
                                         [most = most](double m) { return m < most; }));
    }
    TTF_CloseFont(font18);
    TTF_Quit();
    // Has to come before the chart is written, because outDir may be relative, as its default is,
    // and refers to the directory the run was started from.
    std::filesystem::current_path(previous);
    writeChart(growth, outDir + "/growth.svg");
    for (const std::string& t : targets) std::puts(t.c_str());
    printPhases(phaseRuns);
    for (const std::string& label : unmeasured)
        std::fprintf(stderr, "bench: no pair measured %s (the reasons are above)\n", label.c_str());
    // Missed targets are printed but leave the status at 0; only a row without measurements makes
    // it 1.
    return unmeasured.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        // Any argument other than --quick is taken as the output directory, and the last one given
        // wins.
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
    // Xlib's default handler ends the process on a protocol error, and another program's window
    // can be gone by the time a request about it arrives.
    XSetErrorHandler(errorsIgnored);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);  // windows mapping
    // This run's own directory, two runs never collide; the dumps and the fonts
    // it makes go into it, and it goes however the run ends.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so the string must be writable. An empty TMPDIR
    // counts as unset.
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
