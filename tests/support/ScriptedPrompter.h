#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QQueue>
#include <variant>

namespace platform {

// A Prompter for tests (in the test support library, never in a program;
// in the namespace of the interface it stands in for): answers from a
// script given in advance and records every question. When the script runs dry it answers Cancel/No/empty and
// counts the question as unexpected.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile, Folder, Font, Password };

    struct Asked {
        Kind kind;
        Message message; // Kind::Message
        FileRequest file; // OpenFile / SaveFile
        QString title; // Folder / Font
        PasswordRequest password; // Password
    };

    // The script, consumed in order by whatever is asked next.
    ScriptedPrompter& answer(Answer answer);
    ScriptedPrompter& answerFile(const QString& path); // "" = cancel
    ScriptedPrompter& answerFolder(const QString& path); // "" = cancel
    ScriptedPrompter& answerFont(std::optional<QFont> font);
    ScriptedPrompter& answerPassword(PasswordAnswer::Result result, const QString& password = {});

    const QList<Asked>& asked() const { return m_asked; }
    // Texts of all messages asked so far, in order.
    QStringList messages() const;
    int unexpected() const { return m_unexpected; }
    bool scriptDone() const { return m_script.isEmpty(); }
    void clear();

    Answer message(const Message& message) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folder(const QString& title, const QString& startFolder) override;
    std::optional<QFont> font(const QFont& initial, const QString& title) override;
    PasswordAnswer password(const PasswordRequest& request) override;

private:
    using Step = std::variant<Answer, QString, std::optional<QFont>, PasswordAnswer>;
    template <typename T>
    std::optional<T> next();

    QQueue<Step> m_script;
    QList<Asked> m_asked;
    int m_unexpected = 0;
};

} // namespace platform
