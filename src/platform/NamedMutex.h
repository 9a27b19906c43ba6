#pragma once

#include <QString>

namespace platform {

// A machine-wide named mutex: an exclusive flock on a lock file named after
// the mutex in "mutex/" beside the registry hive. The kernel releases it when
// the process ends, however it ends.
class NamedMutex {
public:
    // Takes the mutex if nobody holds it. alreadyExisted() tells whether
    // another process held it (then this object holds nothing).
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool alreadyExisted() const { return m_alreadyExisted; }
    bool isOwned() const { return m_fd >= 0; }

    // True when some process (this one included) holds the mutex right now.
    static bool isHeld(const QString& name);
    static QString lockFilePath(const QString& name);

private:
    int m_fd = -1;
    bool m_alreadyExisted = false;
};

} // namespace platform
