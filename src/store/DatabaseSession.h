#pragma once

#include "store/DatabaseView.h"
#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/HeaderScan.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ConfigT;
namespace platform { class Prompter; }

namespace store {

// The open database: its paths, properties, access mode and flags, and the
// "Datei" commands that open, save and close it. Holds no widgets: every
// question goes through the Prompter, everything shown through the
// DatabaseView. File errors are not caught here; they end the command in
// the caller's guard, which shows the German message. Before one leaves
// this class the state is consistent again: a load that failed leaves no
// database open, a save that failed leaves the old database file and the
// changed flag as they were.
class DatabaseSession {
public:
    DatabaseSession(ConfigT& config, platform::Prompter& prompter, DatabaseView& view,
                    QString programVersion);

    // --- State of the open database (the other parts read and write it) ---
    QString databasePath;       // the .fmz file opened, created or saved as
    QString workingCopyPath;    // temp folder + file name; all entry reads and writes go here
    QString imageFolder;        // image folder of databasePath, with trailing "/"
    Propertys props;            // the header values of the open database
    QString enteredPassword;    // what was typed into the password prompt
    int accessMode = NoAccess;  // FullAccess 25, ReadOnlyAccess 15, NoAccess 0
    bool open = false;
    bool changed = false;       // "Datei geändert"
    bool loaded = false;        // lets list refreshes show the lending reminder
    QStringList recentList;     // "Nochmal laden ...", most recent first
    QStringList tempFiles;      // working copies to delete at program end
    QStringList deletionList;   // imageFolder + name of side files of entries deleted since the last save
    FilmRecord current;         // the one record buffer for the working copy
    QString fileVersion;        // what the version probe found at the last load
    // An old database opened without a conversion: read-only, and never
    // written, so its file stays as it is until a conversion exists.
    bool unconverted = false;

    // The conversion of old files, run on the working copy when the user
    // agrees (it may read fileVersion). Unset, "Yes" converts nothing: a file
    // that reads in the current layout opens read-only and unconverted, any
    // other is not opened.
    std::function<void()> convertWorkingCopy;

    const QString& programVersion() const { return m_programVersion; }
    // "Temp Directory", or the system temp folder when that is empty.
    QString tempFolder() const;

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

    // Decides on the working copy just copied: version probe, the refusal of
    // a file that is no database, conversion question, header scan, password
    // prompt, access mode, and a word about bytes at the end it cannot read.
    bool DatenbankLaden();
    // Writes the database file from the working copy in one replacement;
    // only then are the deletion list's files removed and the flag cleared.
    // An unconverted database is never written.
    void DatenbankSpeichern();

    // The recent list from the "Last load" settings plus the open database,
    // and the submenu from it.
    void UpdateLoadAgain();
    void addRecent(const QString& path);
    // Program end: the recent list into "Last load 0..9".
    void storeRecentList();
    // Program end: removes the existing working copies of the temp-file list.
    void deleteTempFiles();

    // For the parts that change entries: save at once under "Database
    // Autosave", else mark the database changed.
    void changesMade();

    // The current-record buffer against the working copy, by record index.
    void readCurrent(qint64 index);
    void writeCurrent(qint64 index);
    qint64 appendCurrent();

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
    void moveWorkingCopyAwayFrom(const QString& path);
    void keepAlive();

    ConfigT& m_config;
    platform::Prompter& m_prompter;
    DatabaseView& m_view;
    QString m_programVersion;
};

} // namespace store
