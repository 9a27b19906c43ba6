/*
 * Finds optical media and turns the video files on them into new records. opticalDrives lists
 * mounted ISO 9660 and UDF file systems from the mounts table plus optical devices without a
 * mounted disc, or takes its roots from an environment variable instead; driveItems labels each
 * drive for a drop-down. FoundFiles walks a folder tree and collects one row per distinct file
 * caption. appendMediumRecords then appends a default record for each ticked row, all with the
 * same medium number.
 */
#include "editing/ReadMedium.h"

#include "platform/FileError.h"
#include "platform/OleDate.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace editing {

namespace {

constexpr int LabelCapacity = 20;

// A mounts table escapes blanks and a few other characters as octal.
QString unescapeMountField(const QString& field)
{
    // A backslash and three octal digits become that character, so "\040" becomes a blank. The
    // bound check needs all three digits present; a shorter tail, like anything else, is copied as
    // is.
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    // "*.avi": the name ends with ".avi", compared as the platform's file
    // search did, without regard to case.
    const QString suffix = pattern.startsWith(QLatin1Char('*')) ? pattern.mid(1) : pattern;
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

QList<MediaDrive> drivesFromMounts(const QString& mountsText, const QStringList& devices)
{
    QList<MediaDrive> mounted;
    QSet<QString> mountedDevices;
    for (const QString& line : mountsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The fields are device, mount point and file system type; shorter lines are skipped.
        if (fields.size() < 3)
            continue;
        const QString type = fields.at(2);
        if (type != QLatin1String("iso9660") && type != QLatin1String("udf"))
            continue;
        // Mount points get a trailing slash so they match the roots opticalDrives builds from the
        // variable.
        mounted.append({withSlash(unescapeMountField(fields.at(1)))});
        mountedDevices.insert(unescapeMountField(fields.at(0)));
    }
    auto byRoot = [](const MediaDrive& a, const MediaDrive& b) { return a.root < b.root; };
    // Mounted roots come first, sorted; then the devices without a mounted disc, sorted by path,
    // with the device path as the root.
    std::sort(mounted.begin(), mounted.end(), byRoot);
    QStringList idle;
    for (const QString& device : devices) {
        if (!mountedDevices.contains(device))
            idle.append(device);
    }
    idle.sort();
    for (const QString& device : idle)
        mounted.append({device});
    return mounted;
}

QList<MediaDrive> opticalDrives()
{
    const QByteArray roots = qgetenv("FIMBREL_MEDIA_ROOTS");
    // When the variable is set, even to an empty value, it replaces the system lookup; an empty
    // value gives no drives.
    if (!roots.isNull()) {
        QList<MediaDrive> drives;
        for (const QString& root : QString::fromLocal8Bit(roots).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            drives.append({withSlash(root)});
        std::sort(drives.begin(), drives.end(),
                  [](const MediaDrive& a, const MediaDrive& b) { return a.root < b.root; });
        return drives;
    }
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    QString text;
    // An unreadable mounts table leaves the text empty, so only devices without a mounted disc are
    // listed.
    if (mounts.open(QIODevice::ReadOnly))
        text = QString::fromLocal8Bit(mounts.readAll());
    QStringList devices;
    // QDir::System is needed because device nodes are not ordinary files.
    for (const QString& name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System))
        devices.append(QStringLiteral("/dev/") + name);
    return drivesFromMounts(text, devices);
}

bool LaufwerkBereit(const QString& root)
{
    // Only a folder is a readable medium; a device path stands for a drive
    // without a mounted disc and is never opened (that could wait for the
    // drive to spin up).
    struct stat info { };
    const QByteArray path = QFile::encodeName(root);
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return QFileInfo(root).isReadable();
}

QString GetDriveName(const QString& root)
{
    struct stat info { };
    const QByteArray path = QFile::encodeName(root);
    if (::stat(path.constData(), &info) != 0)
        throw platform::FileError::fromErrno(root);
    if (!S_ISDIR(info.st_mode))
        throw platform::FileError(ENOTDIR, root);
    // Trailing slashes are dropped before taking the last path part, but a single "/" is kept;
    // "/media/DISC/" gives "DISC", cut to LabelCapacity characters.
    QString folder = root;
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return QFileInfo(folder).fileName().left(LabelCapacity);
}

QStringList driveItems(const QList<MediaDrive>& drives)
{
    // The no-drive entry always comes first, so item i + 1 belongs to drives[i].
    QStringList items{NoDriveChosen};
    for (const MediaDrive& drive : drives) {
        QString label;
        try {
            if (LaufwerkBereit(drive.root))
                label = GetDriveName(drive.root);
        } catch (const platform::FileError&) {
            // Taken out between the two looks: not ready.
        }
        // Only a null label marks a drive not ready; a label that is empty but not null still
        // shows in angle brackets.
        if (label.isNull())
            items.append(drive.root + QLatin1Char(' ') + DriveNotReady);
        else
            items.append(drive.root + QStringLiteral(" <") + label + QLatin1Char('>'));
    }
    return items;
}

// The first letter is upper-cased: "avi" becomes "Avi". "mpg" or "mpeg" after an "m" or "M"
// becomes "MPeg". The rest is compared case-sensitively, so "MPG" stays "MPG".
QString formatText(const QString& extension)
{
    if (extension.isEmpty())
        return {};
    const QString rest = extension.mid(1);
    if ((extension.at(0) == QLatin1Char('m') || extension.at(0) == QLatin1Char('M'))
        && (rest == QLatin1String("pg") || rest == QLatin1String("peg")))
        return QStringLiteral("MPeg");
    return extension.at(0).toUpper() + rest;
}

QStringList videoPatterns()
{
    return {QStringLiteral("*.avi"), QStringLiteral("*.mpg"), QStringLiteral("*.mpeg")};
}

void FoundFiles::FindAllFiles(const QString& folder, const QStringList& patterns, bool recursive)
{
    // Only the stop flag is reset; rows, captions and the folder count are not cleared here, so
    // repeated searches add to one result.
    m_stopped = false;
    search(withSlash(folder), patterns, recursive);
}

void FoundFiles::search(const QString& folder, const QStringList& patterns, bool recursive)
{
    if (m_stopped)
        return;
    // keepGoing sees the running folder count, this folder included, and can stop the whole walk;
    // the flag is checked after each sub-folder so a stop unwinds at once.
    ++m_folders;
    if (keepGoing && !keepGoing(m_folders)) {
        m_stopped = true;
        return;
    }
    // One listing serves the sub-folders and every pattern; a disc taken out
    // meanwhile just lists nothing.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Sub-folders are searched before this folder's files, so files deeper down claim a caption
    // first.
    if (recursive) {
        for (const QFileInfo& entry : entries) {
            // Links to folders are not followed, so a link back up the tree cannot make the walk
            // loop.
            if (entry.isDir() && !entry.isSymLink())
                search(withSlash(entry.filePath()), patterns, recursive);
            if (m_stopped)
                return;
        }
    }
    // Patterns form the outer loop, so rows come in pattern order first and listing order second.
    for (const QString& pattern : patterns) {
        for (const QFileInfo& entry : entries) {
            if (entry.isDir() || !matchesPattern(entry.fileName(), pattern))
                continue;
            const QString name = entry.fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString caption = dot < 0 ? name : name.left(dot);
            // The caption is the name without its last extension, so "film.avi" and "film.mpg"
            // give one row, kept from whichever is met first.
            if (m_captions.contains(caption))
                continue;
            m_captions.insert(caption);
            m_rows.append({caption, formatText(dot < 0 ? QString() : name.mid(dot + 1)), true});
        }
    }
}

store::FilmRecord mediumRecord(const FoundFile& file, qint32 nr, double now)
{
    store::FilmRecord record;
    // Name and format are cut to 255 and 30 characters.
    record.Name = file.caption.left(255);
    record.Format = file.format.left(30);
    record.LastView = now;
    record.LastEdit = now;
    record.GetOutAt = now;
    record.TotalView = 0;
    record.Nr = nr;
    record.Genre = QStringLiteral("Unbekannt");
    record.Herkunft = QStringLiteral("Unbekannt");
    record.Quelle = QStringLiteral("Unbekannt");
    record.GetOut = 0;
    record.GetOutTo = QStringLiteral("Nicht verliehen.");
    record.DiscCount = 1;
    record.Note = 1;
    record.Stereo = 1;
    record.Jahr = 1981;
    record.OnlineAbgleich = platform::toOleDate(QDate(2008, 1, 1));
    record.InUse = true;
    return record;
}

int appendMediumRecords(store::Database& database, const QList<FoundFile>& rows, qint32 nr, double now)
{
    int written = 0;
    for (const FoundFile& file : rows) {
        if (!file.ticked)
            continue;
        // Every ticked row gets the same number nr. The changed flag is set after each append, so
        // rows written before a throw are still marked.
        database.appendRecord(mediumRecord(file, nr, now));
        database.markChanged(true);
        ++written;
    }
    return written;
}

} // namespace editing
