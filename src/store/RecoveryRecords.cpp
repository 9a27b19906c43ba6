/*
 * Keeps, for each running program with unsaved changes, a small JSON record naming the database
 * and its working copy, and on start offers to restore the records whose program has ended.
 * RecoveryKeeper follows the database's signals: it creates and exclusively locks its record file
 * on the first unsaved change, rewrites it when the paths change, and deletes it once nothing is
 * unsaved or the keeper is destroyed. A record whose flock lock is free therefore belongs to a
 * program that is gone, since the lock ends with the descriptor holding it. offerRecovery asks
 * about such records oldest first.
 */
#include "store/RecoveryRecords.h"

#include "store/Database.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/GermanFormat.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

namespace {

const QString RecordSuffix = QStringLiteral(".recovery");
// A record file larger than this reads as empty, counts as unreadable and is deleted.
constexpr qint64 MaxRecordBytes = 64 * 1024;

// The record's lock is free: its program has ended. fd stays open (and
// locked) when true, so nobody else takes the record while we look at it.
bool lockIfAbandoned(const QString& path, int& fd)
{
    // O_NOFOLLOW makes a symbolic link fail to open, so the record is skipped.
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Non-blocking, so a record held by a running program is passed over at once instead of
    // waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // Reading at offset bytes.size() walks the file in order without moving its file position.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, bytes.size());
        if (n <= 0 || bytes.size() + n > MaxRecordBytes)
            return n < 0 || bytes.size() + n > MaxRecordBytes ? QByteArray() : bytes;
        bytes.append(buffer, n);
    }
}

bool parseRecord(const QByteArray& bytes, RecoveryRecord& record)
{
    // Bytes that are no JSON object give an empty object, so both paths are empty and the result
    // is false.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    record.databasePath = object.value(QLatin1String("database")).toString();
    record.workingCopyPath = object.value(QLatin1String("workingCopy")).toString();
    record.processId = qint64(object.value(QLatin1String("pid")).toDouble());
    record.time = QDateTime::fromString(object.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    return !record.databasePath.isEmpty() && !record.workingCopyPath.isEmpty();
}

QByteArray recordBytes(const QString& databasePath, const QString& workingCopyPath)
{
    QJsonObject object;
    object.insert(QLatin1String("database"), databasePath);
    object.insert(QLatin1String("workingCopy"), workingCopyPath);
    object.insert(QLatin1String("pid"), double(QCoreApplication::applicationPid()));
    object.insert(QLatin1String("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

QString recoveryFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification ignores relative paths.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Korvana/Fimbrel/recovery/");
}

QList<RecoveryRecord> abandonedRecords(const QString& folder)
{
    QList<RecoveryRecord> records;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QLatin1Char('*') + RecordSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        int fd = -1;
        if (!lockIfAbandoned(path, fd))
            continue; // its program is running, or the record is no file of ours
        RecoveryRecord record;
        record.file = path;
        const bool readable = parseRecord(readAll(fd), record);
        // The record is deleted while still locked, so no other start can pick it up in between.
        if (!readable || !QFileInfo(record.workingCopyPath).isFile())
            QFile::remove(path);
        else
            records << record;
        ::close(fd);
    }
    // stable_sort keeps the directory order among records with equal times.
    std::stable_sort(records.begin(), records.end(),
                     [](const RecoveryRecord& a, const RecoveryRecord& b) { return a.time < b.time; });
    return records;
}

void discardRecovery(const RecoveryRecord& record)
{
    QFile::remove(record.workingCopyPath);
    removeRecoveryRecord(record);
}

void removeRecoveryRecord(const RecoveryRecord& record)
{
    QFile::remove(record.file);
}

QString recoveryQuestion(const RecoveryRecord& record)
{
    return QStringLiteral("Fimbrel wurde nicht ordnungsgemäß beendet. Für die Datenbank \"%1\" gibt es "
                          "ungespeicherte Änderungen (Stand %2 um %3 Uhr).\n\n"
                          "Sollen die ungespeicherten Änderungen wiederhergestellt werden?\n"
                          "Mit „Nein“ werden sie verworfen.")
        .arg(record.databasePath, platform::german::shortDate(record.time.date()),
             platform::german::shortTime(record.time.time()));
}

bool offerRecovery(Database& database, const QString& folder)
{
    const QList<RecoveryRecord> records = abandonedRecords(folder);
    for (const RecoveryRecord& record : records) {
        platform::Message question;
        question.text = recoveryQuestion(record);
        question.kind = platform::MessageKind::Confirmation;
        question.buttons = platform::Buttons::YesNoHelp;
        question.helpContext = RecoveryHelp;
        const platform::Answer answer = database.prompter().message(question);
        // "Nein" deletes the working copy and its record, then moves on to the next record.
        if (answer == platform::Answer::No) {
            discardRecovery(record);
            continue;
        }
        if (answer != platform::Answer::Yes)
            continue; // no answer: nothing is deleted
        // The record is removed only after a successful restore, so a failed one is offered again
        // on the next start. Either way the loop ends here, and later records wait for the next
        // start.
        if (database.restoreWorkingCopy(record.databasePath, record.workingCopyPath))
            removeRecoveryRecord(record);
        return database.isOpen();
    }
    return false;
}

RecoveryKeeper::RecoveryKeeper(const Database& database, QString folder, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_folder(platform::withTrailingSlash(folder))
{
    // Both signals lead to follow, so the record tracks the changed flag as well as opening and
    // closing.
    connect(&database, &Database::changedFlagChanged, this, &RecoveryKeeper::follow);
    connect(&database, &Database::stateChanged, this, &RecoveryKeeper::follow);
}

RecoveryKeeper::~RecoveryKeeper()
{
    // A regular shutdown leaves no record behind.
    remove();
}

void RecoveryKeeper::follow()
{
    if (m_database.isOpen() && m_database.isChanged())
        write(m_database.databasePath(), m_database.workingCopyPath());
    else
        remove();
}

void RecoveryKeeper::write(const QString& databasePath, const QString& workingCopyPath)
{
    // Nothing to do when this record already names these two paths.
    if (m_fd >= 0 && databasePath == m_writtenDatabase && workingCopyPath == m_writtenWorkingCopy)
        return;
    // A record that cannot be written costs only the recovery; the change
    // itself must go on, so failures here stay silent.
    if (m_fd < 0) {
        if (platform::makePrivateFolder(m_folder) != 0)
            return;
        const QString path = m_folder + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
                             + QString::number(QDateTime::currentMSecsSinceEpoch()) + RecordSuffix;
        // The name joins the process id and the current milliseconds. O_EXCL refuses to reuse an
        // existing file.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            // A file that cannot be locked is removed, because unlocked it would look abandoned to
            // the next start.
            QFile::remove(path);
            return;
        }
        m_fd = fd;
        m_recordFile = path;
    }
    const QByteArray bytes = recordBytes(databasePath, workingCopyPath);
    // Truncating first means shorter contents leave no old tail behind. On failure the remembered
    // paths stay unchanged, so the next call writes again.
    if (::ftruncate(m_fd, 0) != 0
        || ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
        return;
    ::fdatasync(m_fd);
    m_writtenDatabase = databasePath;
    m_writtenWorkingCopy = workingCopyPath;
}

void RecoveryKeeper::remove()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no other start can take it in between.
    QFile::remove(m_recordFile);
    ::close(m_fd);
    m_fd = -1;
    // Clearing the file and paths means the next write creates a new record and writes it in full.
    m_recordFile.clear();
    m_writtenDatabase.clear();
    m_writtenWorkingCopy.clear();
}

} // namespace store
