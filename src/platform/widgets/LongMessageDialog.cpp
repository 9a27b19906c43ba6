/*
 * Shows a message too long for a plain message box as a modal dialog: an icon, a read-only
 * wrapping text field that scrolls, and a button row built from buttonsOf. fitsInMessageBox lets a
 * caller decide beforehand whether a plain box would do. The constructor builds the widgets, then
 * sizes and centres the window from the text. ask presets the escape button's answer, runs the
 * dialog and returns the answer of the clicked button; reject restores the escape answer.
 */
#include "platform/widgets/LongMessageDialog.h"

#include "platform/widgets/MessageButtons.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace platform {

namespace {

// What a message box puts around its text: icon, margins, button row.
constexpr int BoxChromeHeight = 140;
constexpr int BoxChromeWidth = 140;

} // namespace

bool LongMessageDialog::fitsInMessageBox(const QString& text, const QFont& font, const QSize& available)
{
    const QFontMetrics metrics(font);
    const qint64 lines = text.count(QLatin1Char('\n')) + 1;
    // Height is checked first. For example, 30 lines at a line spacing of 16 need 480 + 140 = 620
    // pixels, so the text does not fit a screen 600 pixels high.
    if (lines * metrics.lineSpacing() + BoxChromeHeight > available.height())
        return false;
    // Few lines by now, so measuring each is cheap; a line with more
    // characters than the screen has pixels is too wide without measuring.
    const int room = available.width() - BoxChromeWidth;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // The length test comes first and cuts measuring short: a line with more characters than
        // there are pixels fails whatever its font.
        if (line.size() > available.width() || metrics.horizontalAdvance(line.toString()) > room)
            return false;
    }
    return true;
}

LongMessageDialog::LongMessageDialog(QWidget* parent, const QString& caption, const QIcon& icon,
                                     const QString& text, Buttons buttons, int helpContext)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LongMessage"));
    setWindowTitle(caption);
    setModal(true);

    auto* iconLabel = new QLabel(this);
    if (!icon.isNull()) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(icon.pixmap(size, size));
    }
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("MessageText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(QApplication::font("QMessageBox"));
    m_text->setPlainText(text);

    auto* box = new QDialogButtonBox(this);
    for (const MessageButton& item : buttonsOf(buttons)) {
        QPushButton* button = box->addButton(item.text, item.role);
        // Without auto-default a focused button would take over Enter, so Enter stays with the
        // button marked default.
        button->setAutoDefault(false);
        if (item.isEscape)
            m_escapeAnswer = item.answer;
        // A help button only opens help; it neither closes the dialog nor sets an answer, and it
        // skips the default handling.
        if (item.help) {
            connect(button, &QPushButton::clicked, this, [helpContext] { showHelp(helpContext); });
            continue;
        }
        if (item.isDefault) {
            button->setDefault(true);
            button->setFocus();
        }
        const Answer answer = item.answer;
        // The answer is copied into the lambda so that it does not depend on the loop's item.
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            accept();
        });
    }

    auto* body = new QHBoxLayout;
    body->addWidget(iconLabel);
    body->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(box);

    // Called after the layout is built, so that sizeHint in fitToScreen already counts the icon
    // and the button row.
    fitToScreen(text);
}

void LongMessageDialog::fitToScreen(const QString& text)
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);

    // The widest line by its character count: measuring every line of a
    // long text would cost what the scrolling field saves.
    qsizetype widest = 0;
    qsizetype lines = 1;
    qsizetype lineStart = 0;
    // The loop runs one step past the end, so a last line without a newline is still measured.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char('\n')) {
            widest = qMax(widest, i - lineStart);
            lineStart = i + 1;
            if (i < text.size())
                ++lines;
        }
    }
    const QFontMetrics metrics(m_text->font());
    const int frame = 2 * m_text->frameWidth() + 2 * int(m_text->document()->documentMargin())
                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Counts are capped at 10000 before multiplying so that the pixel sizes stay within int.
    const int textWidth = int(qMin<qint64>(widest, 10000) * metrics.averageCharWidth()) + frame;
    const int textHeight = int(qMin<qint64>(lines, 10000) * metrics.lineSpacing()) + frame;

    // The window, its frame included, stays within the screen.
    const int maxWidth = available.width() * 4 / 5;
    const int maxHeight = available.height() * 4 / 5;
    const QSize chrome = sizeHint() - m_text->sizeHint();
    // The lower bound is qMin(400, maxWidth), so it never exceeds the upper one. On an 800-pixel
    // screen maxWidth is 640, and text needing 1000 pixels gets 640.
    const int width = qBound(qMin(400, maxWidth), textWidth + chrome.width(), maxWidth);
    const int height = qBound(qMin(200, maxHeight), textHeight + chrome.height(), maxHeight);
    resize(width, height);
    move(available.center() - QPoint(width / 2, height / 2));
}

Answer LongMessageDialog::ask()
{
    // Preset so that closing the window without a click returns the escape answer.
    m_answer = m_escapeAnswer;
    exec();
    return m_answer;
}

void LongMessageDialog::reject()
{
    m_answer = m_escapeAnswer;
    QDialog::reject();
}

} // namespace platform
