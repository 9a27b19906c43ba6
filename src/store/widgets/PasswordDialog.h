#pragma once

#include "platform/Prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {

// The password prompt of a protected database, form `TPwForm`. Results: Accepted for
// "&Ok", AbortResult for "&Abbrechen" (and Escape), QuitResult for
// "&Beenden"; closing the main window on "&Beenden" is the caller's part.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum { QuitResult = 2, AbortResult = 3 };

    explicit PasswordDialog(QWidget* parent = nullptr);

    // The two hints that an empty entry opens the database read-only.
    void setReadOnlyHintVisible(bool visible);
    QString enteredPassword() const { return m_enteredPassword; }
    platform::PasswordAnswer::Result answer() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Passwort = nullptr;
    QPushButton* Button1 = nullptr; // "&Ok"
    QPushButton* Button2 = nullptr; // "&Abbrechen"
    QPushButton* Button3 = nullptr; // "&Beenden"

private:
    void Button1Click(); // "&Ok": takes the typed password and accepts
    void Button3Click(); // "&Beenden": ends with QuitResult

    QString m_enteredPassword;
};

// Shows a fresh prompt modally, centred on the screen; what the main program
// installs with QtPrompter::setPasswordDialog.
platform::PasswordAnswer showPasswordPrompt(QWidget* parent, const platform::PasswordRequest& request);

} // namespace store
