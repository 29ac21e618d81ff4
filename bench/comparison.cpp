#include "comparison.h"

#include <algorithm>
#include <cstdlib>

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
