#pragma once

#include "platform/StatusReport.h"

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QTimer;

namespace mainwin {

// The six panels of the main window's status bar (platform::Panel, left to
// right): access mode, changed state, database path, entry count, clock,
// progress. Their frames are named for their panel ("DatabasePathPanel").
class StatusPanels : public QObject, public platform::StatusReport {
    Q_OBJECT
public:
    explicit StatusPanels(QStatusBar* bar);

    void setStatus(platform::Panel panel, const QString& text,
                   platform::StatusIcon icon = platform::StatusIcon::None) override;
    QString panelText(platform::Panel panel) const;
    void setChangedPanelAsButton(bool asButton) override;
    bool changedPanelIsButton() const { return m_changedPanelButton; }

    // The progress panel: a progress bar while a long job runs, text otherwise.
    void beginProgress(int maximum) override;
    void setProgress(int value) override;
    void endProgress() override;
    bool showsProgress() const;
    QProgressBar* progressBar() const { return m_progress; }

    // The clock panel: refreshes the time ("hh:mm:ss").
    void updateClock();

private:
    QFrame* frame(platform::Panel panel) const { return m_panels[int(panel)]; }
    QLabel* text(platform::Panel panel) const { return m_texts[int(panel)]; }

    QFrame* m_panels[platform::PanelCount] = {};
    QLabel* m_icons[platform::PanelCount] = {};
    QLabel* m_texts[platform::PanelCount] = {};
    QStackedWidget* m_progressStack = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_clock = nullptr;
    bool m_changedPanelButton = false;
};

} // namespace mainwin
