/*
 * Rate-limits progress reports: tick forwards a report only once the interval has passed since the
 * last one, and fire reports at once and restarts that interval.
 */
#include "store/Progress.h"

#include <utility>

namespace store {

ProgressThrottle::ProgressThrottle(Progress progress, int intervalMs)
    : m_progress(std::move(progress))
    , m_intervalMs(intervalMs)
{
    // Starting the timer here makes the first tick wait a full interval.
    m_timer.start();
}

void ProgressThrottle::fire(qint64 done, qint64 total)
{
    if (!m_progress)
        return;
    m_progress(done, total);
    m_timer.restart();
}

} // namespace store
