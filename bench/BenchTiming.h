#pragma once

// Helpers shared by the benchmarks: one measurement and the median of
// several, so a single slow run on a busy machine does not set a figure, and
// the "--name value" options they all take.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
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

// option("--runs", "3") gives the value after "--runs" on the command line,
// or the fallback when it is not there.
inline auto optionReader(QStringList args)
{
    return [args = std::move(args)](const char* name, const QString& fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
}

} // namespace benchtiming
