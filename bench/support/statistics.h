#pragma once
// Helpers of the benchmarks: the median and a percentile of a run's figures.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The figure at share p (0 to 1) of the sorted figures: 0.5 the median, 1 the largest. Needs one figure.
template <class T>
T Percentile(std::vector<T> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()));
    return values[index];
}

// The middle figure (of two, the upper one). Needs one figure.
template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
