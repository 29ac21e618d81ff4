#pragma once

// The table's output: its rows, the targets' lines, the growth chart (SVG) and
// the first frame's phases.
#include "comparison.h"

#include <functional>
#include <string>
#include <vector>

// One row: the medians of A and B, of their ratios, the ratios' range and count.
void row(const std::string& what, int width, const Pairs& p, const char* unit);

// One line of the targets: what was asked, then the median reached and
// whether it meets the target, or that no pair measured it.
std::string targetLine(const std::string& asked, const std::vector<double>& values,
                       const std::function<bool(double)>& meets);

// One point of the growth chart: an axis, its value, and the first frame and
// stamp of fontglance and of the bare calls there.
struct Growth {
    std::string axis, value;
    double frame, frameBare, stamp, stampBare;  // medians, ms
};

// Two small panels for each axis the points name (in the order they first
// appear): first frame and per-stamp cost, fontglance and the bare calls with
// the same set-up, each panel on its own scale from 0.
void writeChart(const std::vector<Growth>& points, const std::string& path);

// First frame by phase: fontglance's column pools its runs from every
// comparison with a phase column; each other column holds its own program's.
void printPhases(const std::vector<std::pair<std::string, Compared>>& phaseRuns);
