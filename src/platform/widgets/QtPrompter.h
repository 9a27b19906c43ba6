#pragma once

#include "platform/Prompter.h"

#include <functional>

class QWidget;

namespace platform {

// The Prompter of the running program: Qt message boxes, file, folder and
// font dialogs and the password prompt, parented to (and centred on) the
// given window. A Help button opens the user guide at the help context and
// leaves the question open, as help buttons do.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr);
    void setParent(QWidget* parent) { m_parent = parent; }

    // The password prompt belongs to the store, which builds it; until one
    // is set, password() answers Abort.
    using PasswordDialog = std::function<PasswordAnswer(QWidget*, const PasswordRequest&)>;
    void setPasswordDialog(PasswordDialog dialog) { m_passwordDialog = std::move(dialog); }

    Answer message(const Message& message) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folder(const QString& title, const QString& startFolder) override;
    std::optional<QFont> font(const QFont& initial, const QString& title) override;
    PasswordAnswer password(const PasswordRequest& request) override;

private:
    QWidget* m_parent;
    PasswordDialog m_passwordDialog;
};

// Opens the user guide at the anchor of a help context, when the guide exists.
void showHelp(int helpContext);

} // namespace platform
