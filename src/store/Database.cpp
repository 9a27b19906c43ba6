#include "store/Database.h"

#include "store/DatabaseWriter.h"
#include "store/RecordLayouts.h"
#include "store/SessionPaths.h"
#include "store/SessionRecentList.h"
#include "store/SideFiles.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "settings/ConfigT.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace store {

using platform::Panel;
using platform::Prompter;
using Icon = platform::StatusIcon;

namespace {

// Announces the state once a command is over, whether it ended normally or
// with an error on its way to the caller's guard. Receivers only read the
// state; they must not throw.
class StateAnnouncement {
public:
    explicit StateAnnouncement(Database& database)
        : m_database(database)
    {
    }
    ~StateAnnouncement() { emit m_database.stateChanged(); }
    StateAnnouncement(const StateAnnouncement&) = delete;
    StateAnnouncement& operator=(const StateAnnouncement&) = delete;

private:
    Database& m_database;
};

const QString DatabaseFilter = QStringLiteral("Fimbrel Datenbank (*.fmz)");
const QString DatabaseSuffix = QStringLiteral("fmz");
const QString LoadTitle = QStringLiteral("Datenbank laden");
const QString SaveAsTitle = QStringLiteral("Datenbank speichern als ... ");
const QString NewTitle = QStringLiteral("Datenbank speichern unter ... ");

const QString ConversionQuestion = QStringLiteral(
    "Achtung! Diese Datei wurde mit einer älteren Version erstellt, sie muss Konvertiert werden. "
    "Anschliessend ist das Laden mit der alten Programm Version jedoch nicht mehr möglich! "
    "Möchten Sie das?");
constexpr int ConversionHelp = 25004;

const QString SaveChangesQuestion =
    QStringLiteral("Sollen ihre Änderungen an der Datenbank gespeichert werden?");
constexpr int SaveChangesHelp = 25002;

constexpr int WrongPasswordHelp = 25005;

const QString FileNotFound = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.");
const QString NoDatabaseFile =
    QStringLiteral("Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.");
const QString NoConversionYet = QStringLiteral(
    "Die Konvertierung älterer Datenbanken ist in dieser Programmversion noch nicht möglich. ");
const QString OpenedUnconverted =
    NoConversionYet
    + QStringLiteral(
        "Die Datei \"%1\" wird unverändert im Modus NUR LESEN geöffnet und nicht überschrieben.");
const QString NotOpenedUnconverted =
    NoConversionYet + QStringLiteral("Die Datei \"%1\" wird nicht geöffnet.");
const QString UnconvertedNotWritten =
    QStringLiteral("Die Datei \"%1\" ist nicht konvertiert und wird deshalb nicht überschrieben.");
const QString CutShortAtEnd =
    QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Eintrag. Die letzten %2 Bytes wurden "
                   "nicht gelesen; beim Speichern werden sie nicht übernommen.");
const QString ReplaceExistingQuestion =
    QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie beim nächsten Speichern durch die neue, "
                   "leere Datenbank ersetzt werden?");

const QString CopyFailed = QStringLiteral(
    "Die Arbeitskopie der Datenbank konnte nicht angelegt werden (%1). Änderungen sind deshalb "
    "nicht möglich; die Datenbank bleibt unverändert und kann weiter angesehen werden.");
const QString WaitingForCopyText = QStringLiteral("Arbeitskopie wird angelegt ...");

const QString FullAccessText = QStringLiteral("Vollzugriff");
const QString ReadOnlyText = QStringLiteral("Nur Lesen");
const QString NoDatabaseText = QStringLiteral("Keine Datei geladen.");
const QString NoEntriesText = QStringLiteral("Keine Einträge zum anzeigen.");

// Two attempts after the first one, so three in all.
constexpr int RetriesAfterFirstAttempt = 2;

platform::Message wrongPasswordQuestion(int attemptsLeft)
{
    platform::Message question;
    question.text = QStringLiteral("Das Passwort war falsch, Sie haben noch ") + QString::number(attemptsLeft)
                    + QStringLiteral(" Versuche, möchten sie es nochmal probieren?");
    question.kind = platform::MessageKind::Error;
    question.buttons = platform::Buttons::YesNoHelp;
    question.helpContext = WrongPasswordHelp;
    return question;
}

platform::FileRequest databaseFileRequest(const QString& title, const QString& currentPath)
{
    platform::FileRequest request;
    request.title = title;
    request.folder = platform::folderOf(currentPath);
    request.filter = DatabaseFilter;
    request.defaultSuffix = DatabaseSuffix;
    return request;
}

} // namespace

Database::Database(ConfigT& config, Prompter& prompter, DatabaseView& view, QString programVersion,
                   QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_prompter(prompter)
    , m_view(view)
    , m_programVersion(std::move(programVersion))
{
}

void Database::setConversion(std::function<void()> convertWorkingCopy)
{
    m_convertWorkingCopy = std::move(convertWorkingCopy);
}

void Database::setChangedFlag(bool changed)
{
    if (m_changed == changed)
        return;
    // Changes live in the working copy, so none is marked before it is in
    // place, and none at all when it failed: a close then never has to save
    // from a copy that does not exist.
    if (changed)
        waitForCopy();
    m_changed = changed;
    emit changedFlagChanged(changed);
}

QString Database::tempFolder() const
{
    if (m_config.tempDirectory.isEmpty())
        return platform::tempFolder();
    const QString folder = platform::withTrailingSlash(m_config.tempDirectory);
    // The default lies in the user's cache folder, which a fresh account
    // does not have yet; a folder the user chose is not made up.
    if (folder == defaultTempDirectory() && !QFileInfo::exists(folder))
        platform::makePrivateFolder(folder);
    return folder;
}

// --- Opening ---

void Database::Laden1Click()
{
    Schliessen1Click();
    const QString path = m_prompter.openFileName(databaseFileRequest(LoadTitle, m_databasePath));
    if (path.isEmpty())
        return;
    openDatabase(path, OpenBy::Laden);
}

void Database::lastLoadClick(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    if (m_open)
        Schliessen1Click();
    // The item goes to the front again whether or not the load succeeded.
    auto renewItem = [&] {
        addRecent(path);
        m_view.rebuildRecentMenu(m_recentList);
    };
    try {
        openDatabase(path, OpenBy::RecentItem);
    } catch (...) {
        renewItem();
        throw;
    }
    renewItem();
}

bool Database::startupLoad(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    return openDatabase(path, OpenBy::StartUp);
}

bool Database::openNamed(const QString& path)
{
    Schliessen1Click();
    const QFileInfo file(path);
    if (!file.exists()) {
        m_prompter.error(FileNotFound.arg(path));
        return false;
    }
    if (!file.isFile()) {
        m_prompter.error(NoDatabaseFile.arg(path));
        return false;
    }
    return openDatabase(path, OpenBy::Laden);
}

bool Database::restoreWorkingCopy(const QString& databasePath, const QString& workingCopyPath)
{
    const StateAnnouncement announcement(*this);
    if (m_open)
        Schliessen1Click();
    setChangedFlag(false);
    useDatabasePath(databasePath);
    m_workingCopyPath = workingCopyPath;

    bool accepted = false;
    try {
        accepted = DatenbankLaden();
    } catch (...) {
        leaveFailedLoad();
        showNoDatabase();
        throw;
    }
    if (!accepted)
        return false;

    m_tempFiles << m_workingCopyPath;
    m_config.lastDatabasefile = databasePath;
    addRecent(databasePath);
    m_open = true;
    m_view.enabledButtons();
    m_view.refreshList();
    setChangedFlag(true);
    showChangedFlag();
    return true;
}

bool Database::openDatabase(const QString& path, OpenBy how)
{
    const StateAnnouncement announcement(*this);
    if (how != OpenBy::StartUp)
        m_open = true;
    if (how == OpenBy::RecentItem)
        m_loaded = true;
    // Cleared before the load for every way in, so that a conversion made
    // during the load stays marked as unsaved.
    setChangedFlag(false);

    useDatabasePath(path);
    // The start-up load's copy too: it holds the same entries (of a
    // protected database as well) and must not stay behind.
    m_tempFiles << m_workingCopyPath;

    // The working copy never outlives the program: no sync needed. It is
    // made on a thread while the load reads the database file itself (probe,
    // header scan, the list's full pass), and the open does not wait for it:
    // readers stay with the database file until it is done (readPath()),
    // writers and a conversion wait for it (workingCopyPath()).
    bool accepted = false;
    try {
        m_pendingCopy = std::make_unique<PendingCopy>(path, m_workingCopyPath);
        accepted = DatenbankLaden();
    } catch (...) {
        endPendingCopy();
        leaveFailedLoad();
        showNoDatabase();
        throw;
    }
    if (!accepted) {
        endPendingCopy();
        return false;
    }

    // The window sets up its columns in enabledButtons before the pass.
    m_open = true;
    m_view.enabledButtons();
    m_view.refreshList();
    if (how != OpenBy::StartUp) {
        m_config.lastDatabasefile = path;
        addRecent(path);
    }
    return true;
}

const QString& Database::workingCopyPath() const
{
    waitForCopy();
    return m_workingCopyPath;
}

const QString& Database::readPath() const
{
    if (!m_pendingCopy)
        return m_workingCopyPath;
    // A copy still running is not waited for; a finished one is taken up.
    if (!m_pendingCopy->isJoined() && !m_pendingCopy->isFinished())
        return m_databasePath;
    return m_pendingCopy->join() ? m_workingCopyPath : m_databasePath;
}

void Database::waitForCopy() const
{
    if (!m_pendingCopy)
        return;
    if (!m_pendingCopy->isJoined() && !m_pendingCopy->isFinished()) {
        // Nothing happens in the window meanwhile; the panel says why.
        m_view.setStatus(Panel::Progress, WaitingForCopyText, Icon::None);
        m_pendingCopy->join();
        m_view.setStatus(Panel::Progress, QString(), Icon::None);
    }
    try {
        m_pendingCopy->wait();
    } catch (const platform::FileError& error) {
        throw platform::FileError(error.code(), error.path(), CopyFailed.arg(error.message()));
    }
}

void Database::endPendingCopy()
{
    // A copy no longer wanted stops within 64 MB and removes its partial
    // file, so a close does not wait for the rest of a large database.
    m_pendingCopy.reset();
}

void Database::useDatabasePath(const QString& path)
{
    endPendingCopy();
    m_databasePath = path;
    QStringList knownDatabases = m_recentList;
    knownDatabases << m_config.lastDatabasefile;
    m_workingCopyPath = workingCopyPathFor(tempFolder(), path, knownDatabases);
    // A database the user keeps is never deleted as a temp file, even when
    // an earlier working copy had its name.
    m_tempFiles.removeIf([&](const QString& file) { return isSameFile(file, path); });
    // The side files still named by another database's file on disk must
    // not go with this database's next save.
    m_deletionList.clear();
}

bool Database::DatenbankLaden()
{
    m_fileVersion = FileVersionOfDatabase(readPath(), [this](qint64, qint64) { keepAlive(); });
    m_enteredPassword.clear();
    m_props.RwPasswort.clear();
    m_props.RoPasswort.clear();
    m_unconverted = false;

    // A file that holds no records in any layout is refused before anything
    // is asked or created, so a text file cannot turn into an empty
    // database at the next save.
    const QByteArray head = WorkingCopy(readPath(), WorkingCopy::Mode::ReadOnly).readHead(LongestRecordSize);
    if (!isDatabaseFile(head)) {
        leaveFailedLoad();
        showNoDatabase();
        m_prompter.error(NoDatabaseFile.arg(m_databasePath));
        return false;
    }

    m_imageFolder = imageFolderOf(m_databasePath);
    platform::makeFolder(m_imageFolder);

    if (isOlderVersion(m_fileVersion, m_programVersion)) {
        if (!m_prompter.confirm(ConversionQuestion, ConversionHelp)) {
            leaveFailedLoad();
            showLoadResult(false);
            return false;
        }
        if (m_convertWorkingCopy) {
            m_view.showConversionProgress(true);
            try {
                // Converts the working copy in place: it must be complete.
                waitForCopy();
                m_convertWorkingCopy();
            } catch (...) {
                m_view.showConversionProgress(false);
                throw;
            }
            setChangedFlag(true);
            m_view.showConversionProgress(false);
        } else if (head.isEmpty() || layoutsOfFirstRecord(head).contains(CurrentLayout)) {
            // Nothing was converted, so nothing is unsaved; the entries can
            // be looked at as they are.
            m_unconverted = true;
            m_prompter.information(OpenedUnconverted.arg(m_databasePath));
        } else {
            leaveFailedLoad();
            showLoadResult(false);
            m_prompter.error(NotOpenedUnconverted.arg(m_databasePath));
            return false;
        }
    }

    const WorkingCopy copy(readPath(), WorkingCopy::Mode::ReadOnly);
    const qint64 bytesNotRead = copy.fileSize() % RecordSize;
    const HeaderScanResult scan = scanHeaders(copy, m_props, [this](qint64, qint64) { keepAlive(); });
    m_props = scan.props;

    PasswordOutcome outcome = PasswordOutcome::Granted;
    if (!scan.found) {
        applyNoHeaderDefaults(m_props, m_programVersion, QDateTime::currentDateTime());
        m_accessMode = FullAccess;
    } else {
        m_props.LoadVersion = m_programVersion;
        if (passwordRequired(m_props))
            outcome = askPassword();
        else
            m_accessMode = FullAccess;
    }

    const bool accepted = outcome == PasswordOutcome::Granted;
    if (accepted && m_unconverted)
        m_accessMode = ReadOnlyAccess;
    if (accepted)
        m_open = true;
    else
        leaveFailedLoad();
    showLoadResult(accepted);
    if (accepted && bytesNotRead > 0) {
        platform::Message cutShort;
        cutShort.text = CutShortAtEnd.arg(m_databasePath).arg(bytesNotRead);
        cutShort.kind = platform::MessageKind::Warning;
        m_prompter.message(cutShort);
    }
    // The window goes last, once the load is wound up.
    if (outcome == PasswordOutcome::EndProgram)
        m_view.closeMainWindow();
    return accepted;
}

Database::PasswordOutcome Database::askPassword()
{
    platform::PasswordRequest request;
    request.showReadOnlyHint = readOnlyHintsVisible(m_props);
    int attemptsLeft = RetriesAfterFirstAttempt;
    for (request.attempt = 1;; ++request.attempt) {
        const platform::PasswordAnswer answer = m_prompter.password(request);
        if (answer.result == platform::PasswordAnswer::Quit)
            return PasswordOutcome::EndProgram; // "&Beenden"
        if (answer.result != platform::PasswordAnswer::Ok)
            return PasswordOutcome::Refused;

        m_enteredPassword = answer.password;
        const AccessMode mode = accessForPassword(m_enteredPassword, m_props);
        if (mode != NoAccess) {
            m_accessMode = mode;
            return PasswordOutcome::Granted;
        }
        if (attemptsLeft == 0)
            return PasswordOutcome::EndProgram;
        if (m_prompter.message(wrongPasswordQuestion(attemptsLeft)) != platform::Answer::Yes)
            return PasswordOutcome::Refused;
        m_enteredPassword.clear();
        --attemptsLeft;
    }
}

void Database::showLoadResult(bool accepted)
{
    m_loaded = true;
    m_view.setStatus(Panel::DatabasePath, m_databasePath, Icon::Database);
    // A load that was not accepted grants no access, whatever the mode of
    // the database before it was.
    if (accepted && m_accessMode == ReadOnlyAccess)
        m_view.setStatus(Panel::Access, ReadOnlyText, Icon::ReadOnly);
    else if (accepted && m_accessMode == FullAccess)
        m_view.setStatus(Panel::Access, FullAccessText, Icon::FullAccess);
    else
        m_view.setStatus(Panel::Access, QString(), Icon::None);
}

void Database::leaveFailedLoad()
{
    m_open = false;
    // Nothing of a database that did not open may be saved over its file.
    setChangedFlag(false);
    m_unconverted = false;
}

void Database::refuseWritingUnconverted() const
{
    if (m_unconverted)
        throw std::runtime_error(UnconvertedNotWritten.arg(m_databasePath).toStdString());
}

void Database::showChangedFlag()
{
    m_view.showChangedFlag(m_changed);
}

// --- Saving ---

void Database::DatenbankSpeichern()
{
    const StateAnnouncement announcement(*this);
    refuseWritingUnconverted();
    const WriteResult result = writeDatabase(workingCopyPath(), m_databasePath, m_props, m_programVersion,
                                             [this](qint64, qint64) { keepAlive(); });
    m_props = result.written;
    const QString folder = platform::withTrailingSlash(m_imageFolder);
    for (const QString& path : std::as_const(m_deletionList)) {
        // Only side files of this database; the list is kept, as files that
        // could not be removed now are tried again at the next save.
        if (platform::folderOf(path) == folder && QFile::exists(path))
            QFile::remove(path);
    }
    setChangedFlag(false);
    showChangedFlag();
}

void Database::Speichernals1Click()
{
    const StateAnnouncement announcement(*this);
    refuseWritingUnconverted();
    const QString target = m_prompter.saveFileName(databaseFileRequest(SaveAsTitle, m_databasePath));
    if (target.isEmpty())
        return;
    if (isSameFile(target, workingCopyPath()))
        moveWorkingCopyAwayFrom(target);

    const qint64 records = WorkingCopy(workingCopyPath(), WorkingCopy::Mode::ReadOnly).count();
    m_view.beginProgress(int(qMin<qint64>(records, INT_MAX)));
    WriteResult result;
    try {
        result = writeDatabaseAs(workingCopyPath(), target, m_imageFolder, m_props, m_programVersion,
                                 [this](qint64 done, qint64) {
                                     m_view.setProgress(int(qMin<qint64>(done, INT_MAX)));
                                     keepAlive();
                                 });
    } catch (...) {
        m_view.endProgress();
        throw;
    }

    m_props = result.written;
    m_databasePath = target;
    m_imageFolder = imageFolderOf(target);
    m_tempFiles.removeIf([&](const QString& file) { return isSameFile(file, target); });
    // The entries deleted so far are gone from the new file, but the old
    // file still names their side files in the old image folder.
    m_deletionList.clear();
    setChangedFlag(false);
    m_view.endProgress();
    m_view.setStatus(Panel::DatabasePath, m_databasePath, Icon::Database);
    showChangedFlag();
}

void Database::moveWorkingCopyAwayFrom(const QString& path)
{
    QStringList knownDatabases = m_recentList;
    knownDatabases << m_databasePath << m_config.lastDatabasefile;
    const QString moved = workingCopyPathFor(platform::folderOf(m_workingCopyPath), path, knownDatabases);
    platform::copyWholeFile(workingCopyPath(), moved);
    m_workingCopyPath = moved;
    m_tempFiles << moved;
}

// --- New and close ---

void Database::Neuerstellen1Click()
{
    const StateAnnouncement announcement(*this);
    const platform::FileRequest request = databaseFileRequest(NewTitle, m_databasePath);
    Schliessen1Click();
    const QString path = m_prompter.saveFileName(request);
    if (path.isEmpty())
        return;
    // The save dialog does not ask; the first save would replace the file.
    if (QFileInfo::exists(path)) {
        platform::Message question;
        question.text = ReplaceExistingQuestion.arg(path);
        question.kind = platform::MessageKind::Confirmation;
        question.buttons = platform::Buttons::YesNo;
        question.defaultNo = true;
        if (m_prompter.message(question) != platform::Answer::Yes)
            return;
    }

    useDatabasePath(path);
    m_unconverted = false;
    m_tempFiles << m_workingCopyPath;
    applyNoHeaderDefaults(m_props, m_programVersion, QDateTime::currentDateTime());
    m_props.Version = m_programVersion;
    m_enteredPassword.clear();
    m_accessMode = FullAccess;
    m_imageFolder = imageFolderOf(path);

    // The working copy comes first, so a temp folder that cannot take it
    // leaves the program without a database instead of with a broken one.
    platform::makeFolder(m_imageFolder);
    WorkingCopy::createEmpty(m_workingCopyPath);

    setChangedFlag(true);
    m_open = true;
    m_view.setStatus(Panel::DatabasePath, m_databasePath, Icon::Database);
    m_view.setStatus(Panel::Access, FullAccessText, Icon::FullAccess);
    m_view.enabledButtons();
    showChangedFlag();
}

void Database::Schliessen1Click()
{
    const StateAnnouncement announcement(*this);
    // A failed save ends the command here: the database stays open with its
    // changes.
    if (m_changed) {
        if (m_config.saveDatabaseAutosave || !m_config.securityQuestions)
            DatenbankSpeichern();
        else if (m_prompter.confirm(SaveChangesQuestion, SaveChangesHelp))
            DatenbankSpeichern();
    }
    setChangedFlag(false);
    m_open = false;
    endPendingCopy();
    showNoDatabase();
}

void Database::showNoDatabase()
{
    m_view.setStatus(Panel::EntryCount, NoEntriesText, Icon::NoEntries);
    m_view.setStatus(Panel::Access, QString(), Icon::None);
    m_view.setStatus(Panel::ChangedState, QString(), Icon::None);
    m_view.setChangedPanelAsButton(false);
    m_view.setStatus(Panel::DatabasePath, NoDatabaseText, Icon::NoDatabase);
    m_view.clearBrowser();
    m_view.disabledButtons();
}

// --- Recent list and temp files ---

void Database::UpdateLoadAgain()
{
    const StateAnnouncement announcement(*this);
    m_recentList = recentListFromSettings(m_config);
    if (!m_databasePath.isEmpty())
        addRecent(m_databasePath);
    m_view.rebuildRecentMenu(m_recentList);
}

void Database::addRecent(const QString& path)
{
    const StateAnnouncement announcement(*this);
    addToRecentList(m_recentList, path);
}

void Database::storeRecentList()
{
    store::storeRecentList(m_recentList, m_config);
}

void Database::deleteTempFiles()
{
    // A copy still running would put its working copy in place after the
    // list was gone through, and it would stay for good.
    endPendingCopy();
    for (const QString& path : std::as_const(m_tempFiles)) {
        if (!QFile::exists(path) || isSameFile(path, m_databasePath))
            continue;
        const bool isKnownDatabase =
            std::any_of(m_recentList.cbegin(), m_recentList.cend(),
                        [&](const QString& recent) { return isSameFile(path, recent); });
        if (!isKnownDatabase)
            QFile::remove(path);
    }
}

void Database::addTempFile(const QString& path)
{
    if (m_tempFiles.contains(path))
        return;
    const StateAnnouncement announcement(*this);
    m_tempFiles << path;
}

void Database::queueSideFileDeletion(const QString& path)
{
    if (m_deletionList.contains(path))
        return;
    const StateAnnouncement announcement(*this);
    m_deletionList << path;
}

// --- Taking over a working copy ---

void Database::adoptWorkingCopy(const AdoptedCopy& copy)
{
    const StateAnnouncement announcement(*this);
    endPendingCopy();
    m_databasePath = copy.databasePath;
    m_workingCopyPath = copy.workingCopyPath;
    m_imageFolder = copy.imageFolder.isEmpty() ? imageFolderOf(copy.databasePath) : copy.imageFolder;
    m_props = copy.props;
    m_enteredPassword.clear();
    m_accessMode = copy.accessMode;
    m_unconverted = false;
    m_deletionList.clear();
    m_loaded = copy.loaded;
    m_open = true;
    setChangedFlag(false);
}

// --- Entries ---

void Database::changesMade()
{
    // Set first: a save that fails leaves the changes marked as unsaved.
    setChangedFlag(true);
    if (m_config.saveDatabaseAutosave)
        DatenbankSpeichern();
}

void Database::markChanged(bool changed)
{
    setChangedFlag(changed);
}

void Database::setProps(const Propertys& props)
{
    m_props = props;
    emit stateChanged();
}

void Database::readCurrent(qint64 index)
{
    m_current = WorkingCopy(readPath(), WorkingCopy::Mode::ReadOnly).read(index);
}

void Database::writeCurrent(qint64 index)
{
    WorkingCopy(workingCopyPath()).write(index, m_current);
}

qint64 Database::appendCurrent()
{
    return WorkingCopy(workingCopyPath()).append(m_current);
}

void Database::writeRecord(qint64 index, const FilmRecord& record)
{
    WorkingCopy(workingCopyPath()).write(index, record);
    m_current = record;
}

qint64 Database::appendRecord(const FilmRecord& record)
{
    const qint64 index = WorkingCopy(workingCopyPath()).append(record);
    m_current = record;
    return index;
}

void Database::keepAlive()
{
    m_view.keepAlive();
}

} // namespace store
