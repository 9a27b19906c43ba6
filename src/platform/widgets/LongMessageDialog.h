#pragma once

#include "platform/Prompter.h"

#include <QDialog>
#include <QIcon>

class QPlainTextEdit;
class QFont;
class QSize;

namespace platform {

// A message too long for a message box: the same caption, icon, text and
// buttons, with the text in a scrolling field, in a window that fits the
// screen. A message box lays out its whole text at once and grows with it,
// so a reminder of thousands of lines became a window taller than any
// screen (its OK out of reach) and took seconds and much memory to build;
// the scrolling field lays out only what is shown.
class LongMessageDialog : public QDialog {
    Q_OBJECT
public:
    LongMessageDialog(QWidget* parent, const QString& caption, const QIcon& icon, const QString& text,
                      Buttons buttons, int helpContext);

    // Shows the window modally; Help opens the user guide and leaves it open.
    Answer ask();
    QPlainTextEdit* textField() const { return m_text; }

    // Whether a message box with this text (lines separated by "\n", never
    // wrapped) fits into the available screen area.
    static bool fitsInMessageBox(const QString& text, const QFont& font, const QSize& available);

protected:
    void reject() override;

private:
    void fitToScreen(const QString& text);

    QPlainTextEdit* m_text = nullptr;
    Answer m_answer = Answer::Ok;
    Answer m_escapeAnswer = Answer::Ok;
};

} // namespace platform
