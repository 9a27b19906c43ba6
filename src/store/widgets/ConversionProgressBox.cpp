/*
 * Shows the progress of a conversion in a group box that starts hidden: a drawn animation of a
 * sheet passing between two folders, the current description as plain and as rich text, and a
 * progress bar. Showing the box clears both texts, resets the bar and starts the animation's
 * timer; hiding it stops the timer. Callers feed it through setProgress and showDescription while
 * it is visible.
 */
#include "store/widgets/ConversionProgressBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

namespace store {

// The copy animation: sheets flying from one folder to the other, drawn
// here as the platform has no such control.
class CopyAnimation : public QWidget {
public:
    explicit CopyAnimation(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Animate1"));
        setFixedSize(272, 60);
        m_timer.setInterval(60);
        // Every 60 ms the step advances and wraps after 20, and update() schedules a repaint of
        // the new position.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % Steps;
            update();
        });
    }
    void setRunning(bool running) { running ? m_timer.start() : m_timer.stop(); }
    bool isRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        auto folder = [&p](int x) {
            p.setPen(QColor(0x8a, 0x6d, 0x1c));
            p.setBrush(QColor(0xf2, 0xc9, 0x4c));
            p.drawRect(x, 22, 44, 30);
            p.drawRect(x, 17, 18, 6);
        };
        folder(8);
        folder(width() - 52);
        // t runs from 0 to 1 over the 20 steps. x moves from 30 to width() − 60, and y follows an
        // arc that is 14 at both ends and rises to about 2 in the middle. Example at the fixed
        // width 272, step 10: t ≈ 0.526, x = 30 + 95 = 125, y = 14 − 11 = 3.
        const double t = double(m_step) / (Steps - 1);
        const int x = 30 + int(t * (width() - 90));
        const int y = 14 - int(12 * 4 * t * (1 - t));
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.setBrush(Qt::white);
        p.drawRect(x, y + 8, 22, 28);
        p.drawLine(x + 4, y + 16, x + 18, y + 16);
        p.drawLine(x + 4, y + 22, x + 18, y + 22);
        p.drawLine(x + 4, y + 28, x + 14, y + 28);
    }

private:
    static constexpr int Steps = 20;
    QTimer m_timer;
    int m_step = 0;
};

ConversionProgressBox::ConversionProgressBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Konvertierungs Fortschritt"), parent)
{
    setObjectName(QStringLiteral("AdvGroupBox1"));
    setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);
    m_animation = new CopyAnimation(this);
    layout->addWidget(m_animation, 0, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Beschreibungsinhalt ASCII Format")), 1, 0);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("Cm"));
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Beschreibungsinhalt, RichText Format")), 3, 0);
    m_rich = new QTextEdit;
    m_rich->setObjectName(QStringLiteral("Cr"));
    m_rich->setReadOnly(true);
    layout->addWidget(m_rich, 4, 0);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("AdvProgressBar1"));
    layout->addWidget(m_progress, 5, 0);
    // The box starts hidden, so the reset in showEvent runs on its first show.
    hide();
}

void ConversionProgressBox::setProgress(qint64 done, qint64 total)
{
    // The bar counts in ints; a file of more records than that shows shares.
    const int scale = total > 1000000000 ? int(total / 1000000000 + 1) : 1;
    m_progress->setMaximum(int(total / scale));
    m_progress->setValue(int(done / scale));
}

void ConversionProgressBox::showDescription(const QString& text, const QTextDocument& document)
{
    m_memo->setPlainText(text);
    // The edit is cleared first so that the fragment replaces the previous description instead of
    // being inserted at the cursor after it.
    m_rich->clear();
    m_rich->textCursor().insertFragment(QTextDocumentFragment(&document));
}

bool ConversionProgressBox::animationRunning() const
{
    return m_animation->isRunning();
}

void ConversionProgressBox::showEvent(QShowEvent* event)
{
    m_memo->clear();
    m_rich->clear();
    m_progress->setValue(0);
    m_animation->setRunning(true);
    QGroupBox::showEvent(event);
}

void ConversionProgressBox::hideEvent(QHideEvent* event)
{
    m_animation->setRunning(false);
    QGroupBox::hideEvent(event);
}

} // namespace store
