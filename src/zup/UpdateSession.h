#pragma once

#include "zup/Downloader.h"
#include "zup/UpdateListModel.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {
class Prompter;
}

namespace zup {

// The looks of the button `Get`: its own, `Get2`'s ("download") and
// `Get3`'s ("done").
enum class GetLook { Search, Download, Done };

struct GetButtonState {
    QString caption = QStringLiteral("Nach Updates suchen");
    GetLook look = GetLook::Search;
    bool enabled = true;
    bool visible = true;
};

// How the update program was started.
struct SessionStart {
    QString executablePath; // the running program (registration, own version)
    QStringList arguments; // the command line without the program
    QString staging; // "C:\": the staging folder, ending with "/"
};

// The state and the handlers of the update program's window `TMain`
// without the window: the update list, the version check, the downloads,
// the running-program check and the installation. The window shows the
// rows of model(), the memo lines of stateAdded, the buttons of getButton()
// and beendenEnabled(), and closes on closeRequested (calling
// FormCloseQuery). Every question goes through the Prompter.
class UpdateSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char* MutexName = "Updrift";
    static constexpr const char* OwnApplication = "ZUP";

    explicit UpdateSession(platform::Prompter& prompter, QObject* parent = nullptr);

    // Registration, lists, test-server mode, update-list address, developer
    // switch. The window adds caption, menu and legend.
    void FormCreate(const SessionStart& start);
    void GetClick();
    void BeendenClick();
    // Deletes the downloaded files of the delete-at-close list; the window
    // may close. Closing while downloads run stops them first: nothing is
    // installed after the window is gone.
    bool FormCloseQuery();
    // Appends a memo line: date / time : message.
    void SetState(const QString& message);

    // The connection check (`IsConnected` unless a test sets another).
    void setConnectionCheck(std::function<bool(const QUrl&)> check) { m_isConnected = std::move(check); }

    UpdateListModel& model() { return m_model; }
    const UpdateListModel& model() const { return m_model; }
    Downloader& downloader() { return m_download; }
    const GetButtonState& getButton() const { return m_get; }
    bool beendenEnabled() const { return m_beendenEnabled; }
    int tag() const { return m_tag; }
    bool developerMenu() const { return m_developerMenu; }
    bool testServerMode() const { return m_testServerMode; }
    QString listAddress() const { return m_listAddress; }
    QString staging() const { return m_staging; }
    bool failureFlag() const { return m_failed; }
    bool quitFlag() const { return m_quit; }
    bool busy() const { return m_busy; }
    int currentRow() const { return m_currentRow; }
    QStringList deleteAtClose() const { return m_deleteAtClose; }
    QStringList memo() const { return m_memo; }
    // The first command-line argument without the quotes the main program
    // puts around its path.
    QString firstArgument() const;

signals:
    void stateAdded(const QString& line);
    void buttonsChanged();
    void closeRequested();

private:
    void DownloadProgress(qint64 total, qint64 read);
    void DownloadDoneFile(const QString& fileName, qint64 size);
    void DownloadError(const QString& reason);
    void DownloadChecksumMismatch(const QString& fileName);

    void listArrived(const QString& listFile);
    void Updatedownloads(const QString& listFile);
    void downloadPhase();
    bool installFoldersWritable();
    QString runningPrograms();
    void install();
    void queueOwnFile(const UpdateRow& row);
    void installFile(int index, const UpdateRow& row);
    void setGet(const QString& caption, GetLook look, bool enabled, bool visible);
    void setBeendenEnabled(bool enabled);
    void requestClose();

    platform::Prompter& m_prompter;
    UpdateListModel m_model;
    Downloader m_download;
    std::function<bool(const QUrl&)> m_isConnected;

    SessionStart m_start;
    QString m_staging;
    QString m_listAddress;
    QString m_testHost;
    bool m_testServerMode = false;
    bool m_developerMenu = false;
    bool m_failed = false;
    bool m_quit = false;
    bool m_restarted = false;
    bool m_busy = false;
    bool m_windowGone = false;
    int m_currentRow = 0;
    int m_lastPercent = -1;
    int m_tag = -1;
    QStringList m_applicationNames;
    QStringList m_deleteAtClose;
    QStringList m_memo;
    QStringList m_installProblems;
    GetButtonState m_get;
    bool m_beendenEnabled = true;
};

} // namespace zup
