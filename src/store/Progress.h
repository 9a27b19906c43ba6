#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace store {

// Called during long passes so the caller can update a progress bar and let
// the user interface handle pending events. `done` and `total` count records
// (bytes for the version probe).
using Progress = std::function<void(qint64 done, qint64 total)>;

// Calls the progress callback at most every 50 ms, never per record, so a
// pass over 100,000 records does not spend its time repainting.
class ProgressThrottle {
public:
    explicit ProgressThrottle(Progress progress, int intervalMs = 50);
    void tick(qint64 done, qint64 total)
    {
        if (m_progress && m_timer.hasExpired(m_intervalMs))
            fire(done, total);
    }
    // Reports unconditionally, e.g. once at the start and at the end.
    void fire(qint64 done, qint64 total);

private:
    Progress m_progress;
    QElapsedTimer m_timer;
    int m_intervalMs;
};

} // namespace store
