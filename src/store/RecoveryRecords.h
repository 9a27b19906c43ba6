#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace store {

class Database;

// Recovery of unsaved work. While the open database is changed, its working
// copy (which holds every change until the user saves) is named by a small
// record in a per-user folder that survives a reboot. A program that ends
// normally, saves or closes removes its record; one that is killed leaves it,
// and the next start offers the working copy back.
//
// A running program holds an flock on its own record, so another start
// (another hive, another program) sees the record is alive and leaves it
// alone; the kernel drops the lock however the program ends, and a pid that
// is reused after a reboot proves nothing either way.
struct RecoveryRecord {
    QString file; // the record itself
    QString databasePath;
    QString workingCopyPath;
    qint64 processId = 0;
    QDateTime time;
};

// $XDG_STATE_HOME/Korvana/Fimbrel/recovery/ (~/.local/state when unset).
QString recoveryFolder();

// Records in `folder` whose program is gone and whose working copy still
// exists, oldest first. Records that name no existing working copy, or that
// cannot be read, are removed on the way: they hold nothing to recover.
QList<RecoveryRecord> abandonedRecords(const QString& folder);

// The user declined: the working copy and the record go.
void discardRecovery(const RecoveryRecord& record);
// The working copy was taken over: only the record goes.
void removeRecoveryRecord(const RecoveryRecord& record);

class Database;

// Help context of the recovery question.
inline constexpr int RecoveryHelp = 25012;

// The question asked for one abandoned record (Yes restores, No discards).
QString recoveryQuestion(const RecoveryRecord& record);

// At start: asks about each abandoned record in `folder`, oldest first.
// Yes opens the database from its working copy, marked changed, and ends
// the round (later records wait for the next start); No deletes the working
// copy and the record. A restore that is not accepted (a wrong password)
// leaves the record for the next start. True when a database was restored.
bool offerRecovery(Database& database, const QString& folder);

// This program's record, kept in step with the open database: written when
// it becomes changed (and again when its paths change while changed),
// removed when it is saved, closed or the keeper ends with the program.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    RecoveryKeeper(const Database& database, QString folder, QObject* parent = nullptr);
    ~RecoveryKeeper() override;
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // The record file while one exists, else empty.
    const QString& recordFile() const { return m_recordFile; }
    // Takes the record away at a normal end.
    void remove();

private:
    void follow();
    void write(const QString& databasePath, const QString& workingCopyPath);

    const Database& m_database;
    QString m_folder;
    QString m_recordFile;
    QString m_writtenDatabase;
    QString m_writtenWorkingCopy;
    int m_fd = -1;
};

} // namespace store
