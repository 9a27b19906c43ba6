#pragma once

#include "browser/RawTextSet.h"

#include <QString>
#include <optional>

namespace browser {

// Answers "does this file exist in that folder?" for the row builder. A pass
// over all entries uses a snapshot of the folder's names taken once; a
// single row asks the file system directly, which is cheaper than reading a
// large folder for a handful of tests.
class FileProbe {
public:
    FileProbe() = default; // no folder: nothing exists
    static FileProbe snapshot(const QString& folder);
    static FileProbe direct(const QString& folder);

    // name is a bare file name; names that would leave the folder never exist.
    bool exists(const QString& name) const;
    QString folder() const { return m_folder; }

private:
    QString m_folder; // with trailing "/"
    std::optional<RawTextSet> m_snapshot; // names of the folder's regular files, as the folder holds them
};

} // namespace browser
