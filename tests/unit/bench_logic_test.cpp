// The benchmark's own arithmetic and its refusal of comparisons it cannot
// measure as written: a wrong median or ratio, or a comparison measured that
// should have been refused, would give a table that looks right.
#include "comparison.h"
#include "statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BenchStatistics, MediansAndPairRatios) {
    EXPECT_EQ(median({}), -1);
    EXPECT_EQ(median({3}), 3);
    EXPECT_EQ(median({5, 1, 3}), 3);
    EXPECT_EQ(median({4, 1, 3, 2}), 2.5);
    Pairs p;
    p.add(2, 1);
    p.add(-1, 4);  // A not measured: the pair is left out
    p.add(3, -1);  // nor B
    p.add(6, 3);
    p.add(1, 0);  // B of 0 (idle wake-ups): a pair, but no ratio
    EXPECT_EQ(p.a, (std::vector<double>{2, 6, 1}));
    EXPECT_EQ(p.b, (std::vector<double>{1, 3, 0}));
    EXPECT_EQ(ratiosOf(p), (std::vector<double>{2, 2}));
    EXPECT_EQ(fixed(1.05, 2), "1.05");
    EXPECT_EQ(fixed(2.0, 1), "2.0");
}

Comparison previewRow() {
    return Comparison("", {"a", {"/bin/true"}}, {"b", {"/bin/true"}})
        .measuring({Figure::FirstFrame, Figure::Stamp})
        .over(3);
}

TEST(BenchComparisons, RefusedWhereTheyCannotBeMeasuredAsWritten) {
    struct Case {
        std::string why;
        Comparison comparison;
    };
    const std::vector<Case> cases = {
        {"", previewRow()},
        {"", previewRow().chartedAt("point size", "12").target(Figure::Stamp, 1.0)},
        {"it names no figure", previewRow().measuring({})},
        {"it mixes figures of previews and of whole runs",
         previewRow().measuring({Figure::FirstFrame, Figure::RunTime})},
        {"it runs no pair", previewRow().over(0)},
        {"its chart point lacks an axis or a value", previewRow().chartedAt("point size", "")},
        {"its chart point needs the first frame and the stamp",
         previewRow().measuring({Figure::FirstFrame}).chartedAt("point size", "12")},
        {"its target on memory PSS is not measured", previewRow().target(Figure::Pss, 1.0)},
        {"its limit on idle wake-ups is not measured",
         previewRow().limit(Figure::IdleWakeups, 1.0)},
    };
    for (const Case& c : cases) EXPECT_EQ(refusalOf(c.comparison), c.why) << c.why;
}

TEST(BenchComparisons, LabelsNameTheFigureTheContextAndBothSides) {
    EXPECT_EQ(labelOf(previewRow(), Figure::FirstFrame), "first frame, a / b");
    Comparison image("image, 18 pt", {"fontglance -o", {"x"}}, {"hb-view", {"y"}});
    EXPECT_EQ(labelOf(image, Figure::RunPeak),
              "peak memory (image, 18 pt), fontglance -o / hb-view");
    for (const Figure f : {Figure::FirstFrame, Figure::Pss, Figure::Dirty, Figure::Stamp,
                           Figure::IdleWakeups, Figure::RunTime, Figure::RunPeak})
        EXPECT_NE(std::string(unitOf(f)), "") << nameOf(f);
}

}  // namespace
