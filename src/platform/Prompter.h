#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Every question the logic asks the user goes through a Prompter: the real
// one shows Qt dialogs, tests pass a ScriptedPrompter that answers from a
// script and records what was asked.

enum class MessageKind { Information, Warning, Error, Confirmation };

// OkHelp: an error that carries a help context; Help opens the user guide
// there and leaves the box open.
enum class Buttons { Ok, OkHelp, OkCancel, YesNo, YesNoHelp, YesNoCancel };

enum class Answer { Ok, Cancel, Yes, No, Abort };

struct Message {
    QString text;
    QString caption; // empty: the program's title
    MessageKind kind = MessageKind::Information;
    Buttons buttons = Buttons::Ok;
    int helpContext = 0; // 0: no help
    bool alwaysOnTop = false; // the program's own message box style
    bool programIcon = false; // the program's icon in place of the kind's
    bool defaultNo = false; // Yes/No boxes: Enter answers No
};

struct FileRequest {
    QString title;
    QString folder; // start folder, may be empty
    QString fileName; // preselected name, may be empty
    QString filter; // "Fimbrel Datenbank (*.fmz)"
    QString defaultSuffix; // "fmz"
};

// The password prompt of a protected database.
struct PasswordRequest {
    bool showReadOnlyHint = true; // the two hint labels
    int attempt = 1; // 1 for the first showing
};
struct PasswordAnswer {
    enum Result { Ok, Abort, Quit } result = Abort; // "&Ok", "&Abbrechen", "&Beenden"
    QString password;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer message(const Message& message) = 0;
    // Empty text when cancelled.
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    virtual QString folder(const QString& title, const QString& startFolder) = 0;
    virtual std::optional<QFont> font(const QFont& initial, const QString& title) = 0;
    virtual PasswordAnswer password(const PasswordRequest& request) = 0;

    // Shortcuts for the common boxes.
    void error(const QString& text, const QString& caption = {});
    // An error box with OK and Help.
    void error(const QString& text, int helpContext, const QString& caption = {});
    void information(const QString& text, const QString& caption = {});
    // Yes/No/Help confirmation; true on Yes.
    bool confirm(const QString& text, int helpContext, const QString& caption = {});
};

} // namespace platform
