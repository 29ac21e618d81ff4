/*
 * Works out the medians, pair ratios and fixed-point text that the benchmark's table prints.
 */
#include "statistics.h"

#include <algorithm>
#include <sstream>

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> ratiosOf(const Pairs& p) {
    std::vector<double> ratios;
    // Pairs::add grows a and b together, so one index serves both.
    for (size_t i = 0; i < p.a.size(); ++i)
        if (p.b[i] > 0) ratios.push_back(p.a[i] / p.b[i]);
    return ratios;
}

std::string fixed(double value, int digits) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << value;
    return out.str();
}
