#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Prompter;
}

namespace zup {

// The developer tool `TDev` ("Entwickler Tool"): turns a text into a
// constant integer array declaration (arrayDeclaration).
class DeveloperDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeveloperDialog(platform::Prompter& prompter, QWidget* parent = nullptr);

    // "Konvertieren"
    void AdvGlowButton1Click();
    // "Felder leeren": output and both edits.
    void AdvGlowButton2Click();

    QLineEdit* K_Text() const { return m_text; }
    QLineEdit* N_Array() const { return m_name; }
    QPlainTextEdit* Ausgabe() const { return m_output; }

private:
    platform::Prompter& m_prompter;
    QLineEdit* m_text;
    QLineEdit* m_name;
    QPlainTextEdit* m_output;
};

} // namespace zup
