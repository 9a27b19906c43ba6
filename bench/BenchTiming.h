#pragma once

// Timing helpers shared by the benchmarks: one measurement and the median
// of several, so a single slow run on a busy machine does not set a figure.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchtiming {

inline double millis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace benchtiming
