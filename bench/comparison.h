#pragma once

// What the table compares: the figures, and a comparison of two sides with its
// figures, pairs, chart point, phase column, targets and limits.
#include "program.h"
#include "statistics.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Every figure, what it measures and how it is read: a figure is added to
// kFigures, in comparison.cpp.
const FigureKind& kindOf(Figure f);
const char* nameOf(Figure f);
const char* unitOf(Figure f);
bool fromPreview(Figure f);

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
std::string refusalOf(const Comparison& c);

// The row's label: the figure, the comparison's context, A / B.
std::string labelOf(const Comparison& c, Figure f);

// What the pairs of one comparison gave, by figure.
struct Compared {
    std::map<Figure, Pairs> figures;
    std::map<std::string, Pairs> phases;
};
