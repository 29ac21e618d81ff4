/*
 * Turns the benchmark's measured pairs into what a reader sees: table rows, target verdicts and
 * phase columns, plus an SVG chart written to a file. Rows and phases go straight to stdout, while
 * targetLine hands its text back to the caller. The figures pass through median() and ratiosOf()
 * on the way, so the -1 that median() gives for no values has to be caught here or shown as it is.
 * Nothing is kept between calls.
 */
#include "table_output.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

void row(const std::string& what, int width, const Pairs& p, const char* unit) {
    const std::vector<double> ratios = ratiosOf(p);
    // Two cases have no ratio to show: no pair at all, and pairs whose B is 0 throughout, where
    // both medians still mean something and are printed.
    if (p.a.empty()) {
        std::printf("%-*s %12s %12s %7s %13s %5d\n", width, what.c_str(), "-", "-", "-", "no data",
                    0);
    } else if (ratios.empty()) {
        std::printf("%-*s %9.2f %-2s %9.2f %-2s %7s %13s %5zu\n", width, what.c_str(), median(p.a),
                    unit, median(p.b), unit, "-", "B is 0", p.a.size());
    } else {
        // The ratio column is the median of the pairs' own ratios, not the ratio of the two
        // medians. Pairs 2/1, 3/3 and 10/4 show medians 3.00 and 3.00, yet the ratio is 2.000.
        // Pairs with B at 0 count in the medians but not in the ratio, range or count.
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", *lo, *hi);
        std::printf("%-*s %9.2f %-2s %9.2f %-2s %7.3f %13s %5zu\n", width, what.c_str(),
                    median(p.a), unit, median(p.b), unit, median(ratios), range, ratios.size());
    }
    // Shows each row as soon as it is done, even when stdout is a pipe or a file.
    std::fflush(stdout);
}

std::string targetLine(const std::string& asked, const std::vector<double>& values,
                       const std::function<bool(double)>& meets) {
    if (values.empty()) return "target: " + asked + ": no data";
    // The verdict uses the unrounded median: against a target of at most 1, a median of 1.004
    // reads 1.00 and MISSED.
    const double m = median(values);
    return "target: " + asked + ": " + fixed(m, 2) + ", " + (meets(m) ? "met" : "MISSED");
}

void writeChart(const std::vector<Growth>& points, const std::string& path) {
    std::vector<std::string> axes;
    for (const Growth& g : points)
        if (std::find(axes.begin(), axes.end(), g.axis) == axes.end()) axes.push_back(g.axis);
    // At least one column, so that a chart without points still has a width, 330; two axes give
    // 640.
    const int columns = std::max<int>(1, static_cast<int>(axes.size()));
    const int width = 20 + 310 * columns;
    std::ofstream svg(path);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width
        << "' height='420' font-family='sans-serif' font-size='11'>\n<rect width='" << width
        << "' height='420' fill='white'/>\n";
    // Panels run row by row: the first row holds first frames, the second stamps, with one column
    // for each axis. With two axes, panel 3 is the second axis's stamps, at x0 = 370 and y0 = 370.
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
        // Both series share this scale, so their heights compare. The tenth on top keeps the
        // highest point below the panel's edge, and the 1 avoids dividing by zero when nothing is
        // above 0.
        top = top > 0 ? top * 1.1 : 1;
        // The origin is the panel's bottom left corner; SVG's y grows downwards, so heights are
        // subtracted from y0.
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
                // Points are spaced evenly by position, not by their value: three in the first
                // column stand at 60, 180 and 300. A single point goes in the middle, which also
                // avoids 0 / 0.
                const double x = x0 + w * (p.size() == 1 ? 0.5 : double(i) / (p.size() - 1));
                line += std::to_string(x) + "," + std::to_string(y0 - h * v / top) + " ";
                // The value labels are the same for both series, so only the first writes them.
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

void printPhases(const std::vector<std::pair<std::string, Compared>>& phaseRuns) {
    size_t oursRuns = 0, theirRuns = 0;
    for (const auto& [column, got] : phaseRuns) {
        // fontglance is side A in every column, so its runs add up across them.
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
    // The keys are the names the phase shim writes to its log; a phase renamed on one side only
    // would find no figures here.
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
            // A column without this phase gets the empty Pairs, whose median prints as -1.00, so
            // the columns after it stay under their headings.
            const Pairs& p = *phase == '\0'              ? got.figures.at(Figure::FirstFrame)
                             : found != got.phases.end() ? found->second
                                                         : none;
            ours.insert(ours.end(), p.a.begin(), p.a.end());
            theirs.push_back(p.b);
        }
        // A phase with no fontglance figure is left out as a whole line.
        if (ours.empty()) continue;
        std::printf("  %-34s %10.2f", what, median(ours));
        for (const std::vector<double>& t : theirs) std::printf(" %10.2f", median(t));
        std::printf("\n");
    }
}
