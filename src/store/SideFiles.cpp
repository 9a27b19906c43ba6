/*
 * Derives the image folder of a database, checks side-file names from records before they are
 * joined to it, and makes names for new description and cover files that do not collide with files
 * already there. The date-and-time stamp is shared by both name makers; only regular files count
 * as taken. The random source is passed in, so a scripted source makes a description name
 * predictable.
 */
#include "store/SideFiles.h"

#include "platform/FileError.h"
#include "platform/GermanFormat.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace store {

namespace {

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString dateTimeDigits(const QDateTime& now)
{
    QString text = platform::german::shortDate(now.date()) + platform::german::longTime(now.time());
    // With the dots and colons gone, only digits remain; the description header counts 18 digits
    // with the four random ones, so the stamp has 14.
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char(':'));
    return text;
}

constexpr int MaxDraws = 100000;
constexpr int CoverNameCapacity = 24;

} // namespace

QString imageFolderOf(const QString& databasePath)
{
    // lastIndexOf gives -1 when there is no slash, so the folder part is empty and the whole text
    // is the name.
    const qsizetype slash = databasePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = databasePath.left(slash + 1);
    QString name = databasePath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + name + QLatin1String(" (Image Folder)/");
}

bool isSafeSideFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString sideFilePath(const QString& imageFolder, const QString& name)
{
    return isSafeSideFileName(name) ? imageFolder + name : QString();
}

FolderSnapshot::FolderSnapshot(const QString& folder)
{
    // Regular files (and links to them) only: a FIFO, socket or device in
    // the image folder is no side file, whatever its name.
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        m_names.insert(it.fileName());
    }
}

bool FolderSnapshot::contains(const QString& name) const
{
    return isSafeSideFileName(name) && m_names.contains(name);
}

RandomSource systemRandom()
{
    // bounded(bound) yields 0 to bound-1, as RandomSource promises.
    return [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); };
}

QString newDescriptionName(const QString& imageFolder, const QDateTime& now, const RandomSource& random,
                           const QString& suffix)
{
    const QString stamp = dateTimeDigits(now);
    for (int draw = 0; draw < MaxDraws; ++draw) {
        const int number = random(10000);
        // Numbers below 1000 are drawn again rather than padded, so the random part always has
        // four digits; after MaxDraws draws without a free name the function throws.
        if (number < 1000 || number > 9999)
            continue;
        const QString name = stamp + QString::number(number);
        if (!isFile(imageFolder + name + suffix))
            return name;
    }
    // Every four-digit name of this second is taken.
    throw platform::FileError(EEXIST, imageFolder + stamp);
}

QString newCoverName(const QString& imageFolder, const QDateTime& now, const QString& extension)
{
    const QString stamp = dateTimeDigits(now);
    // The characters left for the stamp once the extension is kept; with ".jpg" that is 20.
    const qsizetype room = qMax<qsizetype>(0, CoverNameCapacity - extension.size());
    QString name = (stamp + extension).left(CoverNameCapacity);
    for (int n = 2; isFile(imageFolder + name); ++n) {
        if (n > MaxDraws)
            throw platform::FileError(EEXIST, imageFolder + name);
        const QString counter = QLatin1Char('_') + QString::number(n);
        // With a 14-digit stamp and ".jpg", the second try is stamp + "_2.jpg" (20 characters);
        // the stamp is cut only when stamp, counter and extension would pass 24.
        name = (stamp.left(room - counter.size()) + counter + extension).left(CoverNameCapacity);
    }
    return name;
}

} // namespace store
