// The benchmarks' one summary of repeated measurements, such as the
// ratios of interleaved frame and floor stretches: the median, so that one
// noisy stretch of a shared machine moves one value and not the figure,
// and the spread around it.
#pragma once

#include <algorithm>
#include <vector>

struct Spread {
    double median, low, high, lowQuartile, highQuartile;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return Spread{0, 0, 0, 0, 0};
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    auto at = [&](double q) { return values[(size_t)(q * (n - 1) + 0.5)]; };
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return Spread{median, values.front(), values.back(), at(0.25), at(0.75)};
}
