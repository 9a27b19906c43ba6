#pragma once

#include "store/DatabaseView.h"
#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/HeaderScan.h"

#include "store/WorkingCopy.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct ConfigT;
namespace platform {
class Prompter;
}

namespace store {

// A working copy that is already in place, taken over as the open database
// by adoptWorkingCopy().
struct AdoptedCopy {
    QString databasePath;
    QString workingCopyPath;
    QString imageFolder; // empty: the image folder of databasePath
    AccessMode accessMode = FullAccess;
    Propertys props;
    bool loaded = true;
};

// The open database: the one owner of its paths, properties, access mode and
// flags, and the "Datei" commands that open, save and close it. Other parts
// read the state through the accessors and change it only through the named
// operations below; they never keep a copy of it. The state changes are
// announced as Qt signals.
//
// Holds no widgets: every question goes through the Prompter, everything
// shown through the DatabaseView. File errors are not caught here; they end
// the command in the caller's guard, which shows the German message. Before
// one leaves this class the state is consistent again: a load that failed
// leaves no database open, a save that failed leaves the old database file
// and the changed flag as they were.
class Database : public QObject {
    Q_OBJECT

public:
    Database(ConfigT& config, platform::Prompter& prompter, DatabaseView& view, QString programVersion,
             QObject* parent = nullptr);

    // --- State of the open database ---
    // The .fmz file opened, created or saved as.
    const QString& databasePath() const { return m_databasePath; }
    // Temp folder + file name: every write goes here, and so does every
    // caller that hands the path to code that may write (saving, converting,
    // exporting, the recovery record). While the open's working copy is
    // still being made, this waits for it; a copy that failed after the open
    // throws its error (platform::FileError) instead, so nothing is written.
    const QString& workingCopyPath() const;
    // The file to read entries from: the database file itself while the
    // working copy is still being made (the same bytes; nothing can have
    // been written, as writers wait for the copy) or when the copy failed;
    // the working copy otherwise. It changes when the copy is done, so a
    // reader that wants to know later whether the same database is still
    // open compares databasePath() instead.
    const QString& readPath() const;
    // The image folder of databasePath(), with trailing "/".
    const QString& imageFolder() const { return m_imageFolder; }
    const Propertys& props() const { return m_props; }
    // What was typed into the password prompt.
    const QString& enteredPassword() const { return m_enteredPassword; }
    AccessMode accessMode() const { return m_accessMode; }
    bool isOpen() const { return m_open; }
    // "Datei geändert"
    bool isChanged() const { return m_changed; }
    // Lets list refreshes show the lending reminder.
    bool isLoaded() const { return m_loaded; }
    // The reminder switch of the settings dialog.
    void setLoaded(bool on) { m_loaded = on; }
    // "Nochmal laden ...", most recent first.
    const QStringList& recentList() const { return m_recentList; }
    // Working copies and pages to delete at program end.
    const QStringList& tempFiles() const { return m_tempFiles; }
    // Image folder + name of side files of entries deleted since the last save.
    const QStringList& deletionList() const { return m_deletionList; }
    // The one record buffer for the working copy.
    const FilmRecord& current() const { return m_current; }
    // What the version probe found at the last load.
    const QString& fileVersion() const { return m_fileVersion; }
    // An old database opened without a conversion: read-only, and never
    // written, so its file stays as it is until a conversion exists.
    bool isUnconverted() const { return m_unconverted; }

    const QString& programVersion() const { return m_programVersion; }
    // Where the commands ask their questions; the start-up's recovery asks
    // through it too.
    platform::Prompter& prompter() const { return m_prompter; }
    // "Temp Directory", or the system temp folder when that is empty.
    QString tempFolder() const;

    // The conversion of old files, run on the working copy when the user
    // agrees (it may read fileVersion()). Unset, "Yes" converts nothing: a
    // file that reads in the current layout opens read-only and unconverted,
    // any other is not opened.
    void setConversion(std::function<void()> convertWorkingCopy);

    // --- "Datei" menu ---
    void Neuerstellen1Click();
    void Laden1Click();
    // A recent item: takes the stored path, never the menu caption.
    void lastLoadClick(const QString& path);
    void Speichern1Click() { DatenbankSpeichern(); }
    void Speichernals1Click();
    void Schliessen1Click();

    // The start-up load of "Last databasefile": no temp-file entry, no
    // recent-list entry. A file that is gone is skipped silently.
    bool startupLoad(const QString& path);

    // A database named on the command line or handed over by a second
    // start: like "Laden" without the file dialog (the open database is
    // closed with its save question first). A path that is no file gives
    // the German message and leaves no database open.
    bool openNamed(const QString& path);

    // Recovery after a crash: opens databasePath from a working copy a
    // killed run left behind, through the normal load (password prompt
    // included), and marks it changed. The working copy becomes this run's
    // only when the load is accepted, so a refused one is not deleted at
    // program end.
    bool restoreWorkingCopy(const QString& databasePath, const QString& workingCopyPath);

    // Decides on the working copy just copied: version probe, the refusal of
    // a file that is no database, conversion question, header scan, password
    // prompt, access mode, and a word about bytes at the end it cannot read.
    bool DatenbankLaden();
    // Writes the database file from the working copy in one replacement;
    // only then are the deletion list's files removed and the flag cleared.
    // An unconverted database is never written.
    void DatenbankSpeichern();

    // Takes over a working copy that is already in place as the open
    // database, without copying, asking or showing anything: for callers
    // that build the working copy themselves (benchmarks and tests).
    void adoptWorkingCopy(const AdoptedCopy& copy);

    // The recent list from the "Last load" settings plus the open database,
    // and the submenu from it.
    void UpdateLoadAgain();
    void addRecent(const QString& path);
    // Program end: the recent list into "Last load 0..9".
    void storeRecentList();
    // A file of this run (a generated page) to delete at program end; added once.
    void addTempFile(const QString& path);
    // Program end: stops a working copy still being made and removes the
    // existing files of the temp-file list.
    void deleteTempFiles();
    // A side file of an entry deleted since the last save; the next save
    // removes it when it lies in this database's image folder.
    void queueSideFileDeletion(const QString& path);

    // For the parts that change entries: save at once under "Database
    // Autosave", else mark the database changed.
    void changesMade();
    // Sets or clears the changed flag without saving.
    void markChanged(bool changed = true);
    // The header's properties as the properties dialog stored them; they
    // reach the file with the next save.
    void setProps(const Propertys& props);

    // The current-record buffer against the working copy, by record index.
    void setCurrent(const FilmRecord& record) { m_current = record; }
    void readCurrent(qint64 index);
    void writeCurrent(qint64 index);
    qint64 appendCurrent();
    // Writes (appends) the record first and takes it into the buffer only
    // afterwards, so a failed write leaves buffer and file as they were.
    void writeRecord(qint64 index, const FilmRecord& record);
    qint64 appendRecord(const FilmRecord& record);

signals:
    // Paths, access, properties, the open state or the lists changed.
    void stateChanged();
    // The changed flag flipped.
    void changedFlagChanged(bool changed);

private:
    enum class OpenBy { Laden, RecentItem, StartUp };
    // After the last wrong attempt and on "&Beenden" the program ends.
    enum class PasswordOutcome { Granted, Refused, EndProgram };

    bool openDatabase(const QString& path, OpenBy how);
    void useDatabasePath(const QString& path);
    PasswordOutcome askPassword();
    void showLoadResult(bool accepted);
    void showNoDatabase();
    void leaveFailedLoad();
    void refuseWritingUnconverted() const;
    void showChangedFlag();
    void setChangedFlag(bool changed);
    void moveWorkingCopyAwayFrom(const QString& path);
    void keepAlive();
    void waitForCopy() const;
    void endPendingCopy();

    ConfigT& m_config;
    platform::Prompter& m_prompter;
    DatabaseView& m_view;
    QString m_programVersion;
    std::function<void()> m_convertWorkingCopy;

    QString m_databasePath;
    QString m_workingCopyPath;
    // The copy an open started, from then until the database is closed or
    // another is opened; it may still run after the open.
    std::unique_ptr<PendingCopy> m_pendingCopy;
    QString m_imageFolder;
    Propertys m_props;
    QString m_enteredPassword;
    AccessMode m_accessMode = NoAccess;
    bool m_open = false;
    bool m_changed = false;
    bool m_loaded = false;
    QStringList m_recentList;
    QStringList m_tempFiles;
    QStringList m_deletionList;
    FilmRecord m_current;
    QString m_fileVersion;
    bool m_unconverted = false;
};

} // namespace store
