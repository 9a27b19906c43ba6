#include "main/StatusPanels.h"

#include "platform/GermanFormat.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>

namespace mainwin {

using platform::Panel;
using platform::StatusIcon;

namespace {

const int PanelWidths[platform::PanelCount] = {90, 140, 300, 190, 60, 50};
int widthOf(Panel panel)
{
    return PanelWidths[int(panel)];
}
// Object names of the panel frames, for tests that look at them.
const char* const PanelNames[platform::PanelCount] = {"AccessPanel",       "ChangedStatePanel",
                                                      "DatabasePathPanel", "EntryCountPanel",
                                                      "ClockPanel",        "ProgressPanel"};
// The path panel gives way to the others in a narrow window, down to this.
const int PathPanelMinimum = 100;

// The database path in its panel: shortened in the middle ("/home/.../x.fmz")
// when the panel is narrower than the path, whole in its tool tip.
class PathLabel : public QLabel {
public:
    explicit PathLabel(QWidget* parent)
        : QLabel(parent)
    {
    }
    void setPath(const QString& path)
    {
        m_path = path;
        setToolTip(path);
        setText(path);
        updateGeometry();
    }
    QString path() const { return m_path; }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.drawText(room, int(alignment()),
                         fontMetrics().elidedText(m_path, Qt::ElideMiddle, room.width()));
    }

private:
    QString m_path;
};

QIcon iconFor(StatusIcon icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case StatusIcon::None:
        return {};
    case StatusIcon::FullAccess:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case StatusIcon::ReadOnly:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case StatusIcon::Changed:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case StatusIcon::Unchanged:
        return style->standardIcon(QStyle::SP_DialogYesButton);
    case StatusIcon::Database:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case StatusIcon::NoDatabase:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case StatusIcon::Entries:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case StatusIcon::NoEntries:
        return style->standardIcon(QStyle::SP_FileDialogListView);
    }
    return {};
}

} // namespace

StatusPanels::StatusPanels(QStatusBar* bar)
    : QObject(bar)
{
    for (int i = 0; i < platform::PanelCount; ++i) {
        auto* panel = new QFrame(bar);
        panel->setObjectName(QLatin1String(PanelNames[i]));
        panel->setMinimumWidth(PanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->setSpacing(4);
        m_icons[i] = new QLabel(panel);
        m_icons[i]->setVisible(false);
        m_texts[i] = Panel(i) == Panel::DatabasePath ? new PathLabel(panel) : new QLabel(panel);
        layout->addWidget(m_icons[i]);
        layout->addWidget(m_texts[i], 1);
        m_panels[i] = panel;
    }
    text(Panel::Clock)->setAlignment(Qt::AlignCenter);
    frame(Panel::DatabasePath)->setMinimumWidth(PathPanelMinimum);

    m_progressStack = new QStackedWidget(bar);
    m_progressStack->setObjectName(QStringLiteral("ProgressPanelStack"));
    // Twice the panel's 50 pixels: a progress bar of 50 pixels shows too
    // little of the progress of a long pass to be read at a glance.
    m_progressStack->setFixedWidth(widthOf(Panel::Progress) * 2);
    m_progress = new QProgressBar(m_progressStack);
    m_progress->setTextVisible(false);
    m_progressStack->addWidget(frame(Panel::Progress));
    m_progressStack->addWidget(m_progress);

    // The path panel takes the room that is left; the entry count is sized
    // to its text.
    for (Panel panel :
         {Panel::Access, Panel::ChangedState, Panel::DatabasePath, Panel::EntryCount, Panel::Clock})
        bar->addWidget(frame(panel), panel == Panel::DatabasePath ? 1 : 0);
    bar->addWidget(m_progressStack);
    bar->setSizeGripEnabled(true);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &StatusPanels::updateClock);
    m_clock->start(1000);
    updateClock();
}

void StatusPanels::setStatus(Panel panel, const QString& newText, StatusIcon icon)
{
    if (panel == Panel::DatabasePath)
        static_cast<PathLabel*>(text(panel))->setPath(newText);
    else
        text(panel)->setText(newText);
    const QIcon qicon = iconFor(icon);
    QLabel* iconLabel = m_icons[int(panel)];
    iconLabel->setPixmap(qicon.isNull() ? QPixmap() : qicon.pixmap(16, 16));
    iconLabel->setVisible(!qicon.isNull());
    // The progress panel's text announces waits during which the program
    // handles no events (a write waiting for the working copy): the panel
    // widens to the text and the bar is laid out and painted at once, not
    // when the event loop comes round again.
    if (panel == Panel::Progress) {
        const int barWidth = widthOf(Panel::Progress) * 2;
        m_progressStack->setFixedWidth(newText.isEmpty() ? barWidth
                                                         : qMax(barWidth, frame(panel)->sizeHint().width()));
        QWidget* bar = m_progressStack->parentWidget();
        if (bar->layout())
            bar->layout()->activate();
        bar->repaint();
    }
    // The entry count is sized to its text ("96886 Einträge werden
    // dargestellt."), never below its width; the path gives way.
    if (panel == Panel::EntryCount) {
        QFrame* countFrame = frame(panel);
        countFrame->setMinimumWidth(widthOf(panel));
        countFrame->setMinimumWidth(qMax(widthOf(panel), countFrame->sizeHint().width()));
    }
}

QString StatusPanels::panelText(Panel panel) const
{
    if (panel == Panel::DatabasePath)
        return static_cast<const PathLabel*>(text(panel))->path();
    return text(panel)->text();
}

void StatusPanels::setChangedPanelAsButton(bool asButton)
{
    m_changedPanelButton = asButton;
    QFrame* changedFrame = frame(Panel::ChangedState);
    changedFrame->setFrameShadow(asButton ? QFrame::Raised : QFrame::Sunken);
    changedFrame->setFrameShape(asButton ? QFrame::Panel : QFrame::StyledPanel);
}

void StatusPanels::beginProgress(int maximum)
{
    m_progress->setRange(0, qMax(0, maximum));
    m_progress->setValue(0);
    m_progressStack->setCurrentWidget(m_progress);
}

void StatusPanels::setProgress(int value)
{
    m_progress->setValue(value);
}

void StatusPanels::endProgress()
{
    m_progressStack->setCurrentWidget(frame(Panel::Progress));
}

bool StatusPanels::showsProgress() const
{
    return m_progressStack->currentWidget() == m_progress;
}

void StatusPanels::updateClock()
{
    text(Panel::Clock)->setText(platform::german::longTime(QTime::currentTime()));
}

} // namespace mainwin
