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

namespace {

const int PanelWidths[6] = {90, 140, 300, 190, 60, 50};
// Panel 3 gives way to the others in a narrow window, down to this.
const int PathPanelMinimum = 100;

// The database path of panel 3: shortened in the middle ("/home/.../x.fmz")
// when the panel is narrower than the path, whole in its tool tip.
class PathLabel : public QLabel {
public:
    explicit PathLabel(QWidget* parent) : QLabel(parent) {}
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
        painter.drawText(room, int(alignment()), fontMetrics().elidedText(m_path, Qt::ElideMiddle, room.width()));
    }

private:
    QString m_path;
};

QIcon iconFor(StatusPanels::Icon icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case StatusPanels::Icon::None: return {};
    case StatusPanels::Icon::FullAccess: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case StatusPanels::Icon::ReadOnly: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case StatusPanels::Icon::Changed: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case StatusPanels::Icon::Unchanged: return style->standardIcon(QStyle::SP_DialogYesButton);
    case StatusPanels::Icon::Database: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case StatusPanels::Icon::NoDatabase: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case StatusPanels::Icon::Entries: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case StatusPanels::Icon::NoEntries: return style->standardIcon(QStyle::SP_FileDialogListView);
    }
    return {};
}

} // namespace

StatusPanels::StatusPanels(QStatusBar* bar)
    : QObject(bar)
{
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QFrame(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setMinimumWidth(PanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->setSpacing(4);
        m_icons[i] = new QLabel(panel);
        m_icons[i]->setVisible(false);
        m_texts[i] = i == 2 ? new PathLabel(panel) : new QLabel(panel);
        layout->addWidget(m_icons[i]);
        layout->addWidget(m_texts[i], 1);
        m_panels[i] = panel;
    }
    m_texts[4]->setAlignment(Qt::AlignCenter);
    m_panels[2]->setMinimumWidth(PathPanelMinimum);

    m_panel6 = new QStackedWidget(bar);
    m_panel6->setObjectName(QStringLiteral("StatusPanel6Stack"));
    // Twice the panel's 50 pixels: a progress bar of 50 pixels shows too
    // little of the progress of a long pass to be read at a glance.
    m_panel6->setFixedWidth(PanelWidths[5] * 2);
    m_progress = new QProgressBar(m_panel6);
    m_progress->setTextVisible(false);
    m_panel6->addWidget(m_panels[5]);
    m_panel6->addWidget(m_progress);

    // Panel 3 takes the room that is left; panel 4 is sized to its text.
    for (int i = 0; i < 5; ++i)
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    bar->addWidget(m_panel6);
    bar->setSizeGripEnabled(true);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &StatusPanels::updateClock);
    m_clock->start(1000);
    updateClock();
}

void StatusPanels::setPanel(int panel, const QString& text, Icon icon)
{
    Q_ASSERT(panel >= 1 && panel <= 6);
    if (panel == 3)
        static_cast<PathLabel*>(m_texts[2])->setPath(text);
    else
        m_texts[panel - 1]->setText(text);
    const QIcon qicon = iconFor(icon);
    m_icons[panel - 1]->setPixmap(qicon.isNull() ? QPixmap() : qicon.pixmap(16, 16));
    m_icons[panel - 1]->setVisible(!qicon.isNull());
    // Panel 4 is sized to its text ("96886 Einträge werden dargestellt."),
    // never below its width; the path in panel 3 gives way.
    if (panel == 4) {
        QFrame* frame = m_panels[3];
        frame->setMinimumWidth(PanelWidths[3]);
        frame->setMinimumWidth(qMax(PanelWidths[3], frame->sizeHint().width()));
    }
}

QString StatusPanels::panelText(int panel) const
{
    Q_ASSERT(panel >= 1 && panel <= 6);
    if (panel == 3)
        return static_cast<const PathLabel*>(m_texts[2])->path();
    return m_texts[panel - 1]->text();
}

void StatusPanels::setPanel2AsButton(bool asButton)
{
    m_panel2Button = asButton;
    m_panels[1]->setFrameShadow(asButton ? QFrame::Raised : QFrame::Sunken);
    m_panels[1]->setFrameShape(asButton ? QFrame::Panel : QFrame::StyledPanel);
}

void StatusPanels::beginProgress(int maximum)
{
    m_progress->setRange(0, qMax(0, maximum));
    m_progress->setValue(0);
    m_panel6->setCurrentWidget(m_progress);
}

void StatusPanels::setProgress(int value)
{
    m_progress->setValue(value);
}

void StatusPanels::endProgress()
{
    m_panel6->setCurrentWidget(m_panels[5]);
}

bool StatusPanels::showsProgress() const
{
    return m_panel6->currentWidget() == m_progress;
}

void StatusPanels::updateClock()
{
    m_texts[4]->setText(platform::german::longTime(QTime::currentTime()));
}

} // namespace mainwin
