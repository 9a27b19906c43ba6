#pragma once

#include "zup/UpdateSession.h"

#include <QMainWindow>
#include <functional>

class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace platform {
class Prompter;
}

namespace zup {

class DeveloperDialog;

// The update program's window `TMain`: the update list `Liste` with its
// legend, the buttons `Get` and `Beenden`, the status memo, and with "/ADM"
// the developer menu. Fixed size, centred on the screen. Its state and
// handlers live in UpdateSession; the window shows them.
class UpdateWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit UpdateWindow(platform::Prompter& prompter, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Session start, caption, menu (only with "/ADM"), legend collapsed.
    void FormCreate(const SessionStart& start);

    UpdateSession& session() { return m_session; }

    // The legend's toggle.
    void AdvGroupBox1Click();
    bool legendExpanded() const { return m_legendExpanded; }

    // "Entwickler" -> "Eingabe in Array Konvertieren": the developer tool,
    // its fields cleared, shown modally.
    void EingabeinArrayKonvertieren1Click();
    // How a modal dialog is run; tests drive the dialog here.
    using DialogRunner = std::function<int(DeveloperDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    QTreeView* Liste() const { return m_list; }
    QPushButton* Get() const { return m_get; }
    QPushButton* Beenden() const { return m_beenden; }
    QPlainTextEdit* Memo1() const { return m_memo; }
    QGroupBox* AdvGroupBox1() const { return m_legend; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void showButtons();
    void fitWindow();
    void centre();

    platform::Prompter& m_prompter;
    UpdateSession m_session;
    DialogRunner m_runDialog;

    QLabel* m_gradient1 = nullptr;
    QTreeView* m_list = nullptr;
    QGroupBox* m_legend = nullptr;
    QWidget* m_legendBody = nullptr;
    QToolButton* m_legendToggle = nullptr;
    QPushButton* m_get = nullptr;
    QPushButton* m_get2 = nullptr;
    QPushButton* m_get3 = nullptr;
    QLabel* m_gradient2 = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_beenden = nullptr;
    bool m_legendExpanded = true;
    bool m_shown = false;
};

} // namespace zup
