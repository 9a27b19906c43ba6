#include "store/Progress.h"

namespace store {

ProgressThrottle::ProgressThrottle(const Progress& progress, int intervalMs)
    : m_progress(progress), m_intervalMs(intervalMs)
{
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
