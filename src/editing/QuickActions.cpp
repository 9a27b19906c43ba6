/*
 * Applies the main window's one-step changes to records of the open database. Each action reads
 * the record into the database's current-record buffer, edits a copy and writes it back at the
 * same key. Side files are written or queued for deletion as each action needs.
 */
#include "editing/QuickActions.h"

#include "editing/EditorSideFiles.h"

#include "platform/OleDate.h"
#include "platform/Paths.h"
#include "richtext/DescriptionFiles.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QTextDocument>

namespace editing {

namespace {

// Longest description file name a record takes; a longer generated name is cut to this many
// characters.
constexpr int DescFileCapacity = 28;

} // namespace

void deleteEntries(store::Database& database, const QList<qint64>& keys)
{
    if (keys.isEmpty())
        return;
    const QString folder = database.imageFolder();
    // Side files are only queued here, so they stay on disk until the database deletes them.
    for (const qint64 key : keys) {
        database.readCurrent(key);
        store::FilmRecord record = database.current();
        record.InUse = false;
        database.writeRecord(key, record);
        if (!record.DescFile.isEmpty())
            database.queueSideFileDeletion(folder + record.DescFile);
        if (!record.Imagename.isEmpty())
            database.queueSideFileDeletion(folder + record.Imagename);
    }
    database.markChanged(true);
}

void watchedToday(store::Database& database, qint64 key, double now)
{
    database.readCurrent(key);
    store::FilmRecord record = database.current();
    record.LastView = now;
    record.LastEdit = now;
    record.TotalView += 1;
    database.writeRecord(key, record);
}

QString descriptionFromText(store::Database& database, qint64 key, const QString& text, const QDateTime& now,
                            const store::RandomSource& random)
{
    database.readCurrent(key);
    store::FilmRecord record = database.current();
    const QString folder = database.imageFolder();
    const QString name = store::newDescriptionName(folder, now, random).left(DescFileCapacity);
    QTextDocument document;
    document.setPlainText(text);
    richtext::saveDescription(folder + name, document);
    record.DescFile = name;
    record.LastEdit = platform::toOleDate(now);
    database.writeRecord(key, record);
    return name;
}

QString coverPreselection(const QString& lastPictureFolder, const QString& name)
{
    // An empty folder or name gives no preselection and does not touch the file system.
    if (lastPictureFolder.isEmpty() || name.isEmpty())
        return {};
    const QString candidate = name + QStringLiteral(".jpg");
    return QFileInfo(platform::withTrailingSlash(lastPictureFolder) + candidate).isFile() ? candidate
                                                                                          : QString();
}

QString attachCover(store::Database& database, qint64 key, const QString& chosenFile, const QDateTime& now)
{
    database.readCurrent(key);
    store::FilmRecord record = database.current();
    // The copy comes before the record is written, so when the copy throws, the record keeps its
    // old Imagename. The earlier cover file is not removed here.
    const QString name = copyCover(chosenFile, database.imageFolder(), now);
    record.Imagename = name;
    database.writeRecord(key, record);
    return name;
}

} // namespace editing
