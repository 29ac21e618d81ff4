#pragma once

// The figures' arithmetic: medians and the ratios of alternating pairs.
#include <string>
#include <vector>

// The median; -1 for none.
double median(std::vector<double> v);

// One row of the table: A against B over alternating pairs; a side not
// measured in a pair is negative, and the pair is left out.
struct Pairs {
    std::vector<double> a, b;
    void add(double x, double y) {
        if (x >= 0 && y >= 0) a.push_back(x), b.push_back(y);
    }
};

// The pairs' ratios, where B is not 0 (an idle program's wake-ups may be).
std::vector<double> ratiosOf(const Pairs& p);

// A number with the given digits after the point.
std::string fixed(double value, int digits);
