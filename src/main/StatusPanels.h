#pragma once

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTimer;

namespace mainwin {

// The six panels of the main window's status bar, counted from 1 at the
// left: access mode, changed state, database path, entry count, clock,
// progress.
class StatusPanels : public QObject {
    Q_OBJECT
public:
    enum class Icon { None, FullAccess, ReadOnly, Changed, Unchanged, Database, NoDatabase, Entries, NoEntries };

    explicit StatusPanels(QStatusBar* bar);

    void setPanel(int panel, const QString& text, Icon icon = Icon::None);
    QString panelText(int panel) const;
    // Panel 2 is drawn as a button while the database is changed.
    void setPanel2AsButton(bool asButton);
    bool panel2IsButton() const { return m_panel2Button; }

    // Panel 6: a progress bar while a long job runs, text otherwise.
    void beginProgress(int maximum);
    void setProgress(int value);
    void endProgress();
    bool showsProgress() const;
    QProgressBar* progressBar() const { return m_progress; }

    // Panel 5: refreshes the clock ("hh:mm:ss").
    void updateClock();

private:
    QFrame* m_panels[6] = {};
    QLabel* m_icons[6] = {};
    QLabel* m_texts[6] = {};
    QStackedWidget* m_panel6 = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_clock = nullptr;
    bool m_panel2Button = false;
};

} // namespace mainwin
