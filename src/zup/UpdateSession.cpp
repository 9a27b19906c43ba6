/*
 * Drives the update window from the first click to the close: fetching the list, downloading due
 * files and installing them. GetClick fetches the list without waiting, and its doneFile event
 * reaches DownloadDoneFile, which calls listArrived to fill the model. The next GetClick runs
 * downloadPhase, which starts one waiting download per due row and lets the event handlers mark
 * rows and advance m_currentRow before install() runs. m_tag records the phase (-1 before the
 * list, 0 with it, 1 after downloading); m_busy, m_quit and m_windowGone let BeendenClick and
 * FormCloseQuery stop a running phase.
 */
#include "zup/UpdateSession.h"

#include "appregistry/LiveUpdateRegistry.h"
#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/GermanFormat.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ShellOpen.h"
#include "platform/VersionMarker.h"
#include "zup/InstallFiles.h"
#include "zup/UpdateList.h"
#include "zup/UpdateRows.h"
#include "zup/UpdateSources.h"
#include "zup/VersionTools.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace zup {

namespace {

// Caption of the placeholder row that stands for the list download until the real rows replace it.
const QString ListRowCaption = QStringLiteral("Update Liste");
const QString ListFileName = QStringLiteral("updates.ini");
const QString ListFailure =
    QStringLiteral("Es ist ein Fehler beim Downloaden der Updateinformationen aufgetreten.");
const QString Aborted = QStringLiteral("Download abgebrochen.");

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

// m_isConnected starts as IsConnected; each connection uses this object as context, so it ends
// when the session is destroyed.
UpdateSession::UpdateSession(platform::Prompter& prompter, QObject* parent)
    : QObject(parent)
    , m_prompter(prompter)
    , m_isConnected(&IsConnected)
{
    // The component's events arrive on this thread; a failure in a handler
    // is an error box, never the end of the program.
    connect(&m_download, &Downloader::progress, this, [this](qint64 total, qint64 read) {
        platform::runGuarded(m_prompter, [&] { DownloadProgress(total, read); });
    });
    connect(&m_download, &Downloader::doneFile, this, [this](const QString& file, qint64 size) {
        platform::runGuarded(m_prompter, [&] { DownloadDoneFile(file, size); });
    });
    connect(&m_download, &Downloader::failed, this, [this](const QString& reason) {
        platform::runGuarded(m_prompter, [&] { DownloadError(reason); });
    });
    connect(&m_download, &Downloader::checksumMismatch, this, [this](const QString& file, const QString&) {
        // Only the file name is used; the actual checksum the event carries is dropped.
        platform::runGuarded(m_prompter, [&] { DownloadChecksumMismatch(file); });
    });
}

// Must run before GetClick: it sets the staging folder and the list address that every later step
// reads. A first argument of "/ADM" turns on the developer menu.
void UpdateSession::FormCreate(const SessionStart& start)
{
    m_start = start;
    m_staging = platform::withTrailingSlash(start.staging);
    LiveUpdateRegistry::RegisterApplication(start.executablePath, QString::fromLatin1(MutexName),
                                            platform::ownFileVersion());
    m_applicationNames.clear();
    m_deleteAtClose.clear();
    SetState(QStringLiteral("Initialisiere Z.U.P."));
    m_testServerMode = zup::testServerMode(m_staging);
    m_failed = false;
    if (m_testServerMode) {
        m_testHost = testServerHost(m_staging);
        m_listAddress = testListAddress(m_testHost);
    } else {
        m_listAddress = publicListAddress();
    }
    m_developerMenu = start.arguments.value(0) == QLatin1String("/ADM");
    m_download.setWait(false);
}

QString UpdateSession::firstArgument() const
{
    QString first = m_start.arguments.value(0).trimmed();
    // Removes one pair of enclosing quotes, so a quoted "/opt/p/prog" loses its quotes, while a
    // lone quote (size 1) stays as it is.
    if (first.size() >= 2 && first.startsWith(QLatin1Char('"')) && first.endsWith(QLatin1Char('"')))
        first = first.mid(1, first.size() - 2);
    return first;
}

void UpdateSession::SetState(const QString& message)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Each log line is the date, " / ", the time, " : " and the message; it is kept in m_memo and
    // emitted for the window.
    const QString line = platform::german::shortDate(now.date()) + QStringLiteral(" / ")
                         + platform::german::longTime(now.time()) + QStringLiteral(" : ") + message;
    m_memo << line;
    emit stateAdded(line);
}

void UpdateSession::setGet(const QString& caption, GetLook look, bool enabled, bool visible)
{
    m_get = {caption, look, enabled, visible};
    emit buttonsChanged();
}

void UpdateSession::setBeendenEnabled(bool enabled)
{
    m_beendenEnabled = enabled;
    emit buttonsChanged();
}

void UpdateSession::requestClose()
{
    emit closeRequested();
}

// --- GetClick ---

void UpdateSession::GetClick()
{
    // The list download runs without waiting, so the button is still live:
    // a second click must not cut the first download off.
    if (m_busy || m_download.isRunning())
        return;

    // Reachability is tested against the list address, also before the download phase.
    if (!m_isConnected(QUrl(m_listAddress))) {
        m_prompter.error(QStringLiteral("Es besteht keine Internetverbindung."));
        SetState(QStringLiteral("Keine Internetverbindung gefunden."));
    } else if (m_tag == -1) {
        SetState(QStringLiteral("Downloade Updateliste ..."));
        m_model.clear();
        m_currentRow = 0;
        UpdateRow listRow;
        listRow.name = ListRowCaption;
        // The placeholder is row 0 and m_currentRow is 0, so the list's progress bar shows in that
        // row.
        m_model.addRow(listRow);
        SetState(QStringLiteral("Downloade Datei ") + m_listAddress);
        m_download.setWait(false);
        m_download.start(QUrl(m_listAddress), m_staging + ListFileName);
        // Reset after start(): without wait mode start() returns before any progress event, so the
        // first percentage is still shown.
        m_lastPercent = -1;
    } else {
        downloadPhase();
    }
    setBeendenEnabled(true);
}

void UpdateSession::listArrived(const QString& listFile)
{
    m_model.clear();
    m_tag = 0;
    LiveUpdateRegistry::ListApplications(m_applicationNames);
    Updatedownloads(listFile);

    GetButtonState get{QStringLiteral("Updates downloaden"), GetLook::Download, true, true};
    // -1 because DownloadDoneFile increments m_currentRow after this returns, leaving it at 0.
    m_currentRow = -1;
    std::vector<UpdateRow> rows = m_model.rows();
    markCurrentRows(rows);
    bool anyDue = false;
    for (const UpdateRow& row : rows)
        anyDue = anyDue || row.captionMarked;
    m_model.setRows(std::move(rows));
    if (!anyDue) {
        get = {get.caption, GetLook::Done, false, false};
        SetState(QStringLiteral("Es sind keine Updates verfügbar."));
    }
    m_get = get;
    emit buttonsChanged();
}

void UpdateSession::Updatedownloads(const QString& listFile)
{
    // A throw from reading or parsing leaves m_tag at 0, the model empty and the Get button as it
    // was.
    const UpdateList list = UpdateList::parse(platform::readWholeFile(listFile));
    SetState(QStringLiteral("Suche Installierte Anwendungen und prüfe Versionsnummern"));
    BuiltRows built = zup::Updatedownloads(list, m_applicationNames, [](const QString& application) {
        return LiveUpdateRegistry::ReadApplicationPath(application);
    });
    // A name that would leave the staging or the program folder, or make
    // no file at all, is never downloaded.
    for (const QString& refused : built.refused)
        SetState(QStringLiteral("Eintrag mit ungültigem Dateinamen übergangen: ") + refused);
    m_model.setRows(std::move(built.rows));
}

// --- The download component's events ---

void UpdateSession::DownloadProgress(qint64 total, qint64 read)
{
    // A server that announces no size gets no bar.
    if (total <= 0)
        return;
    // Example: total 200 and read 3 give 1.5, rounded half to even to 2; read 1 gives 0.5, rounded
    // to 0.
    const int percent = static_cast<int>(
        platform::german::roundHalfEven(100.0 / static_cast<double>(total) * static_cast<double>(read)));
    if (percent != m_lastPercent) {
        m_model.setProgress(m_currentRow, percent);
        m_lastPercent = percent;
    }
}

void UpdateSession::DownloadDoneFile(const QString& fileName, qint64 size)
{
    // The update program's own files wait in the staging folder for the
    // main program's next start; every other file goes when the window does.
    const QString name = platform::fileNameOf(fileName);
    // Only a row of OwnApplication with the same file name keeps the file; every other downloaded
    // file is deleted in FormCloseQuery.
    bool keep = false;
    for (const UpdateRow& row : m_model.rows())
        keep = keep || (row.name == name && row.application == QLatin1String(OwnApplication));
    if (!keep)
        m_deleteAtClose << fileName;

    if (m_tag != -1) {
        // m_failed stays set once anything has failed, so every later download that finishes is
        // shown failed and not marked downloaded.
        if (m_failed) {
            m_model.setStatus(m_currentRow, StatusFailed, IconFailed);
        } else {
            m_model.setStatus(m_currentRow, StatusDone, IconDownloaded);
            m_model.setDownloaded(m_currentRow, true);
        }
    } else if (size > 0) {
        listArrived(fileName);
    }
    // In the download phase this moves on to the next row; after listArrived it goes from -1 to 0.
    ++m_currentRow;
    SetState(QStringLiteral("Datei heruntergeladen (") + FormatByteSize(size)
             + QStringLiteral("), gespeichert in ") + fileName);
    if (size == 0) {
        SetState(ListFailure);
        m_prompter.error(
            ListFailure
            + QStringLiteral("\n\nPrüfen sie ob evtl. ihr Internet Explorer in den Offlinebetrieb "
                             "versetzt wurde,\nÖffnen sie hierzu ein Browserfenster und sehen sie im "
                             "Menu \"Datei\" nach."));
        m_failed = true;
    }
}

void UpdateSession::DownloadError(const QString& reason)
{
    if (m_tag != -1) {
        m_model.setStatus(m_currentRow, StatusFailed, IconFailed);
        m_failed = true;
        ++m_currentRow;
    }
    if (!reason.isEmpty())
        SetState(reason);
    SetState(Aborted);
    m_prompter.error(Aborted);
}

void UpdateSession::DownloadChecksumMismatch(const QString& fileName)
{
    // The file was not put in place; its row failed like a broken download.
    m_model.setStatus(m_currentRow, StatusFailed, IconFailed);
    m_failed = true;
    ++m_currentRow;
    const QString name = platform::fileNameOf(fileName);
    SetState(QStringLiteral("Die Prüfsumme von ") + name
             + QStringLiteral(" stimmt nicht mit der Updateliste überein; die Datei wurde verworfen."));
    m_prompter.error(
        QStringLiteral("Die heruntergeladene Datei %1 stimmt nicht mit der Prüfsumme der Updateliste "
                       "überein.\n\nSie wurde verworfen; es wird nichts installiert.")
            .arg(name));
}

// --- The download phase ---

void UpdateSession::downloadPhase()
{
    // m_busy blocks a second GetClick and makes FormCloseQuery treat closing as an interruption.
    m_busy = true;
    setGet(m_get.caption, m_get.look, false, m_get.visible);
    SetState(QStringLiteral("Downloade Updates ... bitte Warten."));

    // A blocked folder ends the phase before any download, with the button left disabled in its
    // Done look.
    if (!installFoldersWritable()) {
        m_tag = 1;
        setGet(m_get.caption, GetLook::Done, false, m_get.visible);
        m_busy = false;
        return;
    }

    m_currentRow = 0;
    m_installProblems.clear();
    bool stopped = false;
    // m_currentRow must equal index at the top of each pass: skipped rows advance it here, and
    // started downloads advance it through the event handler that ends them.
    for (int index = 0; index < m_model.rowCount(); ++index) {
        // start() in wait mode keeps processing events, so Beenden or the close box can set m_quit
        // during a download; the loop notices at the next row.
        if (m_quit) {
            stopped = true;
            break;
        }
        // A copy, so the values stay as read while the download's handlers change the model's row.
        const UpdateRow row = m_model.row(index);
        if (!row.captionMarked) {
            m_model.setStatusText(index, StatusCurrent);
            ++m_currentRow;
            continue;
        }
        const QString address = m_testServerMode ? testFileAddress(row.address, m_testHost) : row.address;
        if (row.sha256.isEmpty()) {
            // Nothing the list does not vouch for is fetched, let alone installed.
            m_model.setStatus(m_currentRow, StatusFailed, IconFailed);
            m_failed = true;
            ++m_currentRow;
            SetState(QStringLiteral("Die Updateliste nennt für ") + row.name
                     + QStringLiteral(" keine Prüfsumme (sha256=); die Datei wird nicht heruntergeladen."));
            continue;
        }
        // Wait mode makes start() return only when this row's download has ended, so downloads run
        // one at a time.
        m_download.setWait(true);
        SetState(QStringLiteral("Downloade Datei ") + address);
        m_download.start(QUrl(address), m_staging + row.name, row.sha256);
    }

    // After a stop by Beenden or the close box, neither the program check nor the installation
    // runs.
    if (!stopped && !m_windowGone) {
        m_tag = 1;
        emit buttonsChanged();
        SetState(QStringLiteral("Ermittle Programmdaten ..."));
        // The error box only waits for OK; installation continues whichever programs still run.
        const QString running = runningPrograms();
        if (!running.isEmpty()) {
            m_prompter.error(
                QStringLiteral("Achtung! Mindestens ein Programm befindet sich derzeit im Speicher! "
                               "Es handelt sich dabei um : \n")
                + running
                + QStringLiteral("\n\nEs müssen alle Programm welche evtl. aktualisiert werden beendet "
                                 "werden! Bitte tun sie das, und klicken sie dann auf OK."));
        }
        setBeendenEnabled(false);
        // Any failed row, including one without a checksum, cancels the installation of every row.
        if (!m_failed)
            install();
    }

    setGet(m_get.caption, GetLook::Done, false, m_get.visible);
    if (m_quit) {
        requestClose();
    } else if (!m_failed && m_installProblems.isEmpty()) {
        SetState(QStringLiteral("Alle Updates heruntergeladen und installiert."));
        m_prompter.information(
            QStringLiteral("Es wurden alle Updates erfolgreich heruntergeladen und installiert."));
    } else if (!m_installProblems.isEmpty()) {
        SetState(QStringLiteral("Nicht alle Updates konnten installiert werden."));
        m_prompter.error(QStringLiteral("Nicht alle Updates konnten installiert werden:\n\n")
                         + m_installProblems.join(QLatin1Char('\n')));
    }
    m_busy = false;
}

bool UpdateSession::installFoldersWritable()
{
    QStringList blocked;
    for (const UpdateRow& row : m_model.rows()) {
        // Only rows to be installed count, and each blocked folder is listed once.
        if (!row.captionMarked || isWritableFolder(row.folder))
            continue;
        const QString folder =
            row.folder.isEmpty() ? QStringLiteral("(kein Programmverzeichnis eingetragen)") : row.folder;
        if (!blocked.contains(folder))
            blocked << folder;
    }
    if (blocked.isEmpty())
        return true;

    // A system-wide installation belongs to the package manager: nothing is
    // fetched, nothing installed and no command left for the main program,
    // whose start would fail on it every time.
    for (const QString& folder : blocked)
        SetState(QStringLiteral("Keine Schreibrechte im Programmverzeichnis ") + folder
                 + QStringLiteral(" - es wird nichts installiert."));
    m_prompter.error(
        QStringLiteral("In das Programmverzeichnis\n%1\nkann nicht geschrieben werden.\n\n"
                       "Diese Installation erhält ihre Updates über die Paketverwaltung des Systems "
                       "(zum Beispiel mit \"apt upgrade\"). Es wird nichts heruntergeladen oder "
                       "installiert.")
            .arg(blocked.join(QLatin1Char('\n'))));
    return false;
}

QString UpdateSession::runningPrograms()
{
    QStringList mutexes;
    LiveUpdateRegistry::ListMutexes(mutexes);
    QString running;
    for (const QString& mutex : mutexes) {
        SetState(mutex);
        // The own mutex and entries marked as missing are never probed.
        if (mutex == QLatin1String(MutexName)
            || mutex.startsWith(QLatin1String(LiveUpdateRegistry::MissingEntryPrefix)))
            continue;
        // A mutex that already existed when probed belongs to a running program; the names are
        // joined with a trailing space.
        const platform::NamedMutex probe(mutex);
        if (probe.alreadyExisted())
            running += mutex + QLatin1Char(' ');
    }
    return running;
}

void UpdateSession::install()
{
    for (int index = 0; index < m_model.rowCount(); ++index) {
        const UpdateRow row = m_model.row(index);
        // Files of the update program itself are left to the main program as registry commands;
        // all others are copied now.
        if (row.application == QLatin1String(OwnApplication))
            queueOwnFile(row);
        else
            installFile(index, row);
        // Every row's caption is unmarked, including rows that were current or not downloaded.
        m_model.unmarkCaption(index);
    }
}

void UpdateSession::queueOwnFile(const UpdateRow& row)
{
    // Only a file fetched and checked in this run: whatever else lies in
    // the staging folder was checked by nobody now.
    if (!row.downloaded)
        return;
    const QString installed = row.folder + row.name;
    const QString staged = m_staging + row.name;
    prepareStagedFile(staged, installed);
    // Three commands in this order: "D" for the installed file when it exists and the row was not
    // current, "C" from staged to installed, then "D" for the staged file.
    if (fileExists(installed) && row.icon != IconCurrent)
        LiveUpdateRegistry::AddCommand(QStringLiteral("D"), installed, QString());
    LiveUpdateRegistry::AddCommand(QStringLiteral("C"), staged, installed);
    LiveUpdateRegistry::AddCommand(QStringLiteral("D"), staged, QString());
}

void UpdateSession::installFile(int index, const UpdateRow& row)
{
    if (!row.downloaded)
        return;
    const QString target = row.folder + row.name;
    const QString staged = m_staging + row.name;
    // Computed before the backup rename: afterwards target would be gone, and the mode would fall
    // back to new-file defaults instead of the replaced file's bits.
    const mode_t mode = installMode(staged, target);

    QString backup;
    if (fileExists(target) && row.icon != IconCurrent) {
        const qsizetype dot = row.name.indexOf(QLatin1Char('.'));
        // The base stops at the first dot, so "app.tar.gz" is backed up as "app.bak".
        const QString base = dot < 0 ? row.name : row.name.left(dot);
        backup = row.folder + base + QStringLiteral(".bak");
        if (fileExists(backup))
            QFile::remove(backup);
        SetState(QStringLiteral("Benenne ") + row.name + QStringLiteral(" um in ") + base
                 + QStringLiteral(".bak"));
        // When the rename fails the backup is forgotten, so a failed copy attempts no restore.
        if (!QFile::rename(target, backup))
            backup.clear();
    }
    try {
        copyInstalledFile(staged, target, mode);
    } catch (const std::exception& e) {
        // The old file goes back where it was: a failed copy must not leave
        // the program without it.
        if (!backup.isEmpty() && !QFileInfo::exists(target))
            QFile::rename(backup, target);
        m_installProblems << row.name + QStringLiteral(": ") + platform::errorText(e);
        SetState(QStringLiteral("Datei ") + staged + QStringLiteral(" konnte nicht nach ") + target
                 + QStringLiteral(" kopiert werden."));
        return;
    }
    SetState(QStringLiteral("Datei ") + staged + QStringLiteral(" nach ") + target
             + QStringLiteral(" kopiert."));
    if (row.status == StatusDone)
        m_model.setStatus(index, StatusInstalled, IconCurrent);
}

// --- End of the program ---

void UpdateSession::BeendenClick()
{
    m_download.setWait(false);
    m_download.abort();
    // m_quit stops a running downloadPhase at its next row, which then requests the close itself.
    m_quit = true;
    const QString program = firstArgument();
    // The program named by the first argument is started with "/ISS" at most once.
    if (!program.isEmpty() && !m_restarted) {
        m_restarted = true;
        platform::shellOpen(program, {QStringLiteral("/ISS")});
    }
    requestClose();
}

bool UpdateSession::FormCloseQuery()
{
    if (!m_quit && (m_busy || m_download.isRunning())) {
        // Closed while downloads run, not by "Beenden" but by the window's
        // close box: the loop stops at its next row, and with the window
        // gone nothing is checked or installed any more.
        m_quit = true;
        m_windowGone = true;
        // Only an interrupted download phase counts as failed, so it neither installs nor reports
        // success.
        if (m_busy)
            m_failed = true;
        m_download.setWait(false);
        // abortQuietly sends no event, so no row handler runs while the window closes.
        m_download.abortQuietly();
    }
    // Removes the downloads collected by DownloadDoneFile; closing is never refused.
    for (const QString& file : std::as_const(m_deleteAtClose)) {
        if (QFileInfo::exists(file))
            QFile::remove(file);
    }
    return true;
}

} // namespace zup
