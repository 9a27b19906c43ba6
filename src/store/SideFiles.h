#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

// The image folder next to a database file and the side files in it.
namespace store {

// "/x/Sammlung.fmz" -> "/x/Sammlung (Image Folder)/"; the extension is the
// text from the last "." of the file name on; a name without one is used
// whole.
QString imageFolderOf(const QString& databasePath);

// A side-file name from a record is a bare file name. Anything that would
// leave the image folder ("/" inside, "." or "..", NUL) is not a side file.
bool isSafeSideFileName(const QString& name);
// image folder + name, or an empty text for an empty or unsafe name.
QString sideFilePath(const QString& imageFolder, const QString& name);

// The names of the regular files in a folder (links to regular files
// included; FIFOs, sockets, devices and broken links left out), taken once
// at the start of a pass so existence tests do not stat one file per record.
class FolderSnapshot {
public:
    FolderSnapshot() = default;
    explicit FolderSnapshot(const QString& folder);
    bool contains(const QString& name) const; // false for unsafe names
    qsizetype size() const { return m_names.size(); }

private:
    QSet<QString> m_names;
};

// Returns a number from 0 to bound-1; tests pass a scripted source.
using RandomSource = std::function<int(int bound)>;
RandomSource systemRandom();

// The name of a new description file: German short date + long time + four
// random digits (1000..9999), with "." and ":" removed: 18 digits. The
// random part is drawn again while imageFolder + name + suffix exists.
QString newDescriptionName(const QString& imageFolder, const QDateTime& now, const RandomSource& random,
                           const QString& suffix = QString());

// The name of a new cover file: date digits + time digits + extension (with
// its dot), cut to 24 characters. When that file exists already a counter is
// put before the extension ("..._2.jpg") so no cover is replaced.
QString newCoverName(const QString& imageFolder, const QDateTime& now, const QString& extension);

} // namespace store
