#include "store/DatabaseSession.h"

#include "store/DatabaseWriter.h"
#include "store/RecordLayouts.h"
#include "store/SessionPaths.h"
#include "store/SessionRecentList.h"
#include "store/SideFiles.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "settings/ConfigT.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace store {

using platform::Prompter;
using Icon = DatabaseView::StatusIcon;

namespace {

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

const QString NoDatabaseFile =
    QStringLiteral("Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.");
const QString NoConversionYet =
    QStringLiteral("Die Konvertierung älterer Datenbanken ist in dieser Programmversion noch nicht möglich. ");
const QString OpenedUnconverted = NoConversionYet
    + QStringLiteral("Die Datei \"%1\" wird unverändert im Modus NUR LESEN geöffnet und nicht überschrieben.");
const QString NotOpenedUnconverted = NoConversionYet + QStringLiteral("Die Datei \"%1\" wird nicht geöffnet.");
const QString UnconvertedNotWritten =
    QStringLiteral("Die Datei \"%1\" ist nicht konvertiert und wird deshalb nicht überschrieben.");
const QString CutShortAtEnd =
    QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Eintrag. Die letzten %2 Bytes wurden "
                   "nicht gelesen; beim Speichern werden sie nicht übernommen.");
const QString ReplaceExistingQuestion =
    QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie beim nächsten Speichern durch die neue, "
                   "leere Datenbank ersetzt werden?");

const QString FullAccessText = QStringLiteral("Vollzugriff");
const QString ReadOnlyText = QStringLiteral("Nur Lesen");
const QString NoDatabaseText = QStringLiteral("Keine Datei geladen.");
const QString NoEntriesText = QStringLiteral("Keine Einträge zum anzeigen.");

// Two attempts after the first one, so three in all.
constexpr int RetriesAfterFirstAttempt = 2;

platform::Message wrongPasswordQuestion(int attemptsLeft)
{
    platform::Message question;
    question.text = QStringLiteral("Das Passwort war falsch, Sie haben noch ")
                  + QString::number(attemptsLeft)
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

DatabaseSession::DatabaseSession(ConfigT& config, Prompter& prompter, DatabaseView& view,
                                 QString programVersion)
    : m_config(config), m_prompter(prompter), m_view(view),
      m_programVersion(std::move(programVersion))
{
}

QString DatabaseSession::tempFolder() const
{
    if (m_config.tempDirectory.isEmpty())
        return platform::tempFolder();
    return platform::withTrailingSlash(m_config.tempDirectory);
}

// --- Opening ---

void DatabaseSession::Laden1Click()
{
    Schliessen1Click();
    const QString path = m_prompter.openFileName(databaseFileRequest(LoadTitle, databasePath));
    if (path.isEmpty())
        return;
    openDatabase(path, OpenBy::Laden);
}

void DatabaseSession::lastLoadClick(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    if (open)
        Schliessen1Click();
    // The item goes to the front again whether or not the load succeeded.
    auto renewItem = [&] {
        addRecent(path);
        m_view.rebuildRecentMenu(recentList);
    };
    try {
        openDatabase(path, OpenBy::RecentItem);
    } catch (...) {
        renewItem();
        throw;
    }
    renewItem();
}

bool DatabaseSession::startupLoad(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    return openDatabase(path, OpenBy::StartUp);
}

bool DatabaseSession::openDatabase(const QString& path, OpenBy how)
{
    if (how != OpenBy::StartUp)
        open = true;
    if (how == OpenBy::RecentItem)
        loaded = true;
    // Cleared before the load for every way in, so that a conversion made
    // during the load stays marked as unsaved.
    changed = false;

    useDatabasePath(path);
    // The start-up load's copy too: it holds the same entries (of a
    // protected database as well) and must not stay behind.
    tempFiles << workingCopyPath;

    bool accepted = false;
    try {
        // The working copy never outlives the program: no sync needed.
        WorkingCopy::copyFile(path, workingCopyPath);
        accepted = DatenbankLaden();
    } catch (...) {
        leaveFailedLoad();
        showNoDatabase();
        throw;
    }
    if (!accepted)
        return false;

    if (how != OpenBy::StartUp) {
        m_config.lastDatabasefile = path;
        addRecent(path);
    }
    open = true;
    m_view.enabledButtons();
    m_view.refreshList();
    return true;
}

void DatabaseSession::useDatabasePath(const QString& path)
{
    databasePath = path;
    QStringList knownDatabases = recentList;
    knownDatabases << m_config.lastDatabasefile;
    workingCopyPath = workingCopyPathFor(tempFolder(), path, knownDatabases);
    // A database the user keeps is never deleted as a temp file, even when
    // an earlier working copy had its name.
    tempFiles.removeIf([&](const QString& file) { return isSameFile(file, path); });
    // The side files still named by another database's file on disk must
    // not go with this database's next save.
    deletionList.clear();
}

bool DatabaseSession::DatenbankLaden()
{
    fileVersion = FileVersionOfDatabase(workingCopyPath, [this](qint64, qint64) { keepAlive(); });
    enteredPassword.clear();
    props.RwPasswort.clear();
    props.RoPasswort.clear();
    unconverted = false;

    // A file that holds no records in any layout is refused before anything
    // is asked or created, so a text file cannot turn into an empty
    // database at the next save.
    const QByteArray head = WorkingCopy(workingCopyPath, WorkingCopy::Mode::ReadOnly).readHead(LongestRecordSize);
    if (!isDatabaseFile(head)) {
        leaveFailedLoad();
        showNoDatabase();
        m_prompter.error(NoDatabaseFile.arg(databasePath));
        return false;
    }

    imageFolder = imageFolderOf(databasePath);
    platform::makeFolder(imageFolder);

    if (isOlderVersion(fileVersion, m_programVersion)) {
        if (!m_prompter.confirm(ConversionQuestion, ConversionHelp)) {
            leaveFailedLoad();
            showLoadResult(false);
            return false;
        }
        if (convertWorkingCopy) {
            m_view.showConversionProgress(true);
            try {
                convertWorkingCopy();
            } catch (...) {
                m_view.showConversionProgress(false);
                throw;
            }
            changed = true;
            m_view.showConversionProgress(false);
        } else if (head.isEmpty() || layoutsOfFirstRecord(head).contains(CurrentLayout)) {
            // Nothing was converted, so nothing is unsaved; the entries can
            // be looked at as they are.
            unconverted = true;
            m_prompter.information(OpenedUnconverted.arg(databasePath));
        } else {
            leaveFailedLoad();
            showLoadResult(false);
            m_prompter.error(NotOpenedUnconverted.arg(databasePath));
            return false;
        }
    }

    const WorkingCopy copy(workingCopyPath, WorkingCopy::Mode::ReadOnly);
    const qint64 bytesNotRead = copy.fileSize() % RecordSize;
    const HeaderScanResult scan = scanHeaders(copy, props, [this](qint64, qint64) { keepAlive(); });
    props = scan.props;

    PasswordOutcome outcome = PasswordOutcome::Granted;
    if (!scan.found) {
        applyNoHeaderDefaults(props, m_programVersion, QDateTime::currentDateTime());
        accessMode = FullAccess;
    } else {
        props.LoadVersion = m_programVersion;
        if (passwordRequired(props))
            outcome = askPassword();
        else
            accessMode = FullAccess;
    }

    const bool accepted = outcome == PasswordOutcome::Granted;
    if (accepted && unconverted)
        accessMode = ReadOnlyAccess;
    if (accepted)
        open = true;
    else
        leaveFailedLoad();
    showLoadResult(accepted);
    if (accepted && bytesNotRead > 0) {
        platform::Message cutShort;
        cutShort.text = CutShortAtEnd.arg(databasePath).arg(bytesNotRead);
        cutShort.kind = platform::MessageKind::Warning;
        m_prompter.message(cutShort);
    }
    // The window goes last, once the load is wound up.
    if (outcome == PasswordOutcome::EndProgram)
        m_view.closeMainWindow();
    return accepted;
}

DatabaseSession::PasswordOutcome DatabaseSession::askPassword()
{
    platform::PasswordRequest request;
    request.showReadOnlyHint = readOnlyHintsVisible(props);
    int attemptsLeft = RetriesAfterFirstAttempt;
    for (request.attempt = 1;; ++request.attempt) {
        const platform::PasswordAnswer answer = m_prompter.password(request);
        if (answer.result == platform::PasswordAnswer::Quit)
            return PasswordOutcome::EndProgram;   // "&Beenden"
        if (answer.result != platform::PasswordAnswer::Ok)
            return PasswordOutcome::Refused;

        enteredPassword = answer.password;
        const AccessMode mode = accessForPassword(enteredPassword, props);
        if (mode != NoAccess) {
            accessMode = mode;
            return PasswordOutcome::Granted;
        }
        if (attemptsLeft == 0)
            return PasswordOutcome::EndProgram;
        if (m_prompter.message(wrongPasswordQuestion(attemptsLeft)) != platform::Answer::Yes)
            return PasswordOutcome::Refused;
        enteredPassword.clear();
        --attemptsLeft;
    }
}

void DatabaseSession::showLoadResult(bool accepted)
{
    loaded = true;
    m_view.setStatus(3, databasePath, Icon::Database);
    // A load that was not accepted grants no access, whatever the mode of
    // the database before it was.
    if (accepted && accessMode == ReadOnlyAccess)
        m_view.setStatus(1, ReadOnlyText, Icon::ReadOnly);
    else if (accepted && accessMode == FullAccess)
        m_view.setStatus(1, FullAccessText, Icon::FullAccess);
    else
        m_view.setStatus(1, QString(), Icon::None);
}

void DatabaseSession::leaveFailedLoad()
{
    open = false;
    // Nothing of a database that did not open may be saved over its file.
    changed = false;
    unconverted = false;
}

void DatabaseSession::refuseWritingUnconverted() const
{
    if (unconverted)
        throw std::runtime_error(UnconvertedNotWritten.arg(databasePath).toStdString());
}

void DatabaseSession::showChangedFlag()
{
    m_view.showChangedFlag(changed);
}

// --- Saving ---

void DatabaseSession::DatenbankSpeichern()
{
    refuseWritingUnconverted();
    const WriteResult result = writeDatabase(workingCopyPath, databasePath, props, m_programVersion,
                                             [this](qint64, qint64) { keepAlive(); });
    props = result.written;
    const QString folder = platform::withTrailingSlash(imageFolder);
    for (const QString& path : std::as_const(deletionList)) {
        // Only side files of this database; the list is kept, as files that
        // could not be removed now are tried again at the next save.
        if (platform::folderOf(path) == folder && QFile::exists(path))
            QFile::remove(path);
    }
    changed = false;
    showChangedFlag();
}

void DatabaseSession::Speichernals1Click()
{
    refuseWritingUnconverted();
    const QString target = m_prompter.saveFileName(databaseFileRequest(SaveAsTitle, databasePath));
    if (target.isEmpty())
        return;
    if (isSameFile(target, workingCopyPath))
        moveWorkingCopyAwayFrom(target);

    const qint64 records = WorkingCopy(workingCopyPath, WorkingCopy::Mode::ReadOnly).count();
    m_view.beginProgress(int(qMin<qint64>(records, INT_MAX)));
    WriteResult result;
    try {
        result = writeDatabaseAs(workingCopyPath, target, imageFolder, props, m_programVersion,
                                 [this](qint64 done, qint64) {
                                     m_view.setProgress(int(qMin<qint64>(done, INT_MAX)));
                                     keepAlive();
                                 });
    } catch (...) {
        m_view.endProgress();
        throw;
    }

    props = result.written;
    databasePath = target;
    imageFolder = imageFolderOf(target);
    tempFiles.removeIf([&](const QString& file) { return isSameFile(file, target); });
    // The entries deleted so far are gone from the new file, but the old
    // file still names their side files in the old image folder.
    deletionList.clear();
    changed = false;
    m_view.endProgress();
    m_view.setStatus(3, databasePath, Icon::Database);
    showChangedFlag();
}

void DatabaseSession::moveWorkingCopyAwayFrom(const QString& path)
{
    QStringList knownDatabases = recentList;
    knownDatabases << databasePath << m_config.lastDatabasefile;
    const QString moved =
        workingCopyPathFor(platform::folderOf(workingCopyPath), path, knownDatabases);
    platform::copyWholeFile(workingCopyPath, moved);
    workingCopyPath = moved;
    tempFiles << moved;
}

// --- New and close ---

void DatabaseSession::Neuerstellen1Click()
{
    const platform::FileRequest request = databaseFileRequest(NewTitle, databasePath);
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
    unconverted = false;
    tempFiles << workingCopyPath;
    applyNoHeaderDefaults(props, m_programVersion, QDateTime::currentDateTime());
    props.Version = m_programVersion;
    enteredPassword.clear();
    accessMode = FullAccess;
    imageFolder = imageFolderOf(path);

    // The working copy comes first, so a temp folder that cannot take it
    // leaves the program without a database instead of with a broken one.
    platform::makeFolder(imageFolder);
    WorkingCopy::createEmpty(workingCopyPath);

    changed = true;
    open = true;
    m_view.setStatus(3, databasePath, Icon::Database);
    m_view.setStatus(1, FullAccessText, Icon::FullAccess);
    m_view.enabledButtons();
    showChangedFlag();
}

void DatabaseSession::Schliessen1Click()
{
    // A failed save ends the command here: the database stays open with its
    // changes.
    if (changed) {
        if (m_config.saveDatabaseAutosave || !m_config.securityQuestions)
            DatenbankSpeichern();
        else if (m_prompter.confirm(SaveChangesQuestion, SaveChangesHelp))
            DatenbankSpeichern();
    }
    changed = false;
    open = false;
    showNoDatabase();
}

void DatabaseSession::showNoDatabase()
{
    m_view.setStatus(4, NoEntriesText, Icon::NoEntries);
    m_view.setStatus(1, QString(), Icon::None);
    m_view.setStatus(2, QString(), Icon::None);
    m_view.setChangedPanelAsButton(false);
    m_view.setStatus(3, NoDatabaseText, Icon::NoDatabase);
    m_view.clearBrowser();
    m_view.disabledButtons();
}

// --- Recent list and temp files ---

void DatabaseSession::UpdateLoadAgain()
{
    recentList = recentListFromSettings(m_config);
    if (!databasePath.isEmpty())
        addRecent(databasePath);
    m_view.rebuildRecentMenu(recentList);
}

void DatabaseSession::addRecent(const QString& path)
{
    addToRecentList(recentList, path);
}

void DatabaseSession::storeRecentList()
{
    store::storeRecentList(recentList, m_config);
}

void DatabaseSession::deleteTempFiles()
{
    for (const QString& path : std::as_const(tempFiles)) {
        if (!QFile::exists(path) || isSameFile(path, databasePath))
            continue;
        const bool isKnownDatabase = std::any_of(recentList.cbegin(), recentList.cend(),
            [&](const QString& recent) { return isSameFile(path, recent); });
        if (!isKnownDatabase)
            QFile::remove(path);
    }
}

// --- Entries ---

void DatabaseSession::changesMade()
{
    // Set first: a save that fails leaves the changes marked as unsaved.
    changed = true;
    if (m_config.saveDatabaseAutosave)
        DatenbankSpeichern();
}

void DatabaseSession::readCurrent(qint64 index)
{
    current = WorkingCopy(workingCopyPath, WorkingCopy::Mode::ReadOnly).read(index);
}

void DatabaseSession::writeCurrent(qint64 index)
{
    WorkingCopy(workingCopyPath).write(index, current);
}

qint64 DatabaseSession::appendCurrent()
{
    return WorkingCopy(workingCopyPath).append(current);
}

void DatabaseSession::keepAlive()
{
    m_view.keepAlive();
}

} // namespace store
