#pragma once

#include "store/FilmRecord.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace store {
class Database;
}

// "Medium einlesen" without widgets: the optical drives, the search of a
// disc for video files, and the records appended for the ticked files.
namespace editing {

// An optical drive. Linux has no drive letters: a drive is its mount folder
// (a disc's file system of type iso9660 or udf), or its device when no disc
// is mounted. $FIMBREL_MEDIA_ROOTS (folders separated by ":") replaces the
// scan, so tests bring their own discs.
struct MediaDrive {
    QString root; // mount folder with trailing "/", or the device path
};

// The optical drives in path order (the letter order of the drive list).
QList<MediaDrive> opticalDrives();
// The scan behind opticalDrives(), from the text of a mounts table and the
// device names present (/dev/sr*): mounted discs, then unmounted devices.
QList<MediaDrive> drivesFromMounts(const QString& mountsText, const QStringList& devices);

inline const QString NoDriveChosen = QStringLiteral("<Kein Laufwerk ausgewählt>");
inline const QString DriveNotReady = QStringLiteral("<Laufwerk nicht bereit.>");

// LaufwerkBereit: the medium's root can be read. Never blocks on a drive
// without a disc and never shows a dialog.
bool LaufwerkBereit(const QString& root);
// GetDriveName: the volume label (the mount folder's name, at most 20
// characters). FileError when the drive cannot be read.
QString GetDriveName(const QString& root);
// GetLogicalDriveLetters: "<Kein Laufwerk ausgewählt>", then per drive
// root + " <" + label + ">" or root + " <Laufwerk nicht bereit.>".
QStringList driveItems(const QList<MediaDrive>& drives);

// The "Format" column: the extension without its dot, first letter upper
// case ("avi" -> "Avi", "MPG" stays "MPG"), "mpg" and "mpeg" (any case of
// the first letter) as "MPeg".
QString formatText(const QString& extension);

struct FoundFile {
    QString caption; // file name without folder and extension
    QString format;
    bool ticked = true;
};

// The found-file list of the dialog. FindAllFiles adds to it (it is never
// cleared between drives); a caption already listed is skipped.
class FoundFiles {
public:
    // Called once per folder searched; false stops the search (the dialog
    // keeps the window alive and lets the user stop).
    std::function<bool(int foldersSearched)> keepGoing;

    // Depth first: sub-folders (enumeration order) before the folder's own
    // files, then the folder's files pattern by pattern. Folders reached
    // through a symbolic link are not entered, so a link loop cannot make
    // the search endless. A folder that cannot be read (a disc taken out
    // during the search) is passed over.
    void FindAllFiles(const QString& folder, const QStringList& patterns, bool recursive);

    const QList<FoundFile>& rows() const { return m_rows; }
    void setTicked(int row, bool ticked) { m_rows[row].ticked = ticked; }
    bool stopped() const { return m_stopped; }

private:
    void search(const QString& folder, const QStringList& patterns, bool recursive);

    QList<FoundFile> m_rows;
    QSet<QString> m_captions;
    int m_folders = 0;
    bool m_stopped = false;
};

// The patterns of a drive search, in this order.
QStringList videoPatterns();

// The record appended for one found file (see the user guide's field list).
store::FilmRecord mediumRecord(const FoundFile& file, qint32 nr, double now);

// AdvGlowButton1Click: appends one record per ticked row in list order and
// marks the database changed after each; returns how many were written.
int appendMediumRecords(store::Database& database, const QList<FoundFile>& rows, qint32 nr, double now);

} // namespace editing
