/*
 * Implements ScriptedPrompter. Each question is first added to m_asked, then answered by next<T>,
 * which dequeues the script's head only when it holds the type that question needs. When it does
 * not, the miss is counted and the caller falls back to its default: an empty path, no font,
 * Abort, No or Cancel. File and folder answers are both queued as QString, so only the order of
 * the script ties an answer to a question.
 */
#include "support/ScriptedPrompter.h"

namespace platform {

template <typename T>
std::optional<T> ScriptedPrompter::next()
{
    // The mismatched head stays queued, so a later question of the right type can still take it.
    if (m_script.isEmpty() || !std::holds_alternative<T>(m_script.head())) {
        // Dry, or the test expected another question here: the step stays
        // for the question it was meant for.
        ++m_unexpected;
        return std::nullopt;
    }
    return std::get<T>(m_script.dequeue());
}

ScriptedPrompter& ScriptedPrompter::answer(Answer answer)
{
    m_script.enqueue(answer);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerFile(const QString& path)
{
    m_script.enqueue(path);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerFolder(const QString& path)
{
    // The same QString step as answerFile, so a folder answer is taken by a file question too if
    // that comes first.
    m_script.enqueue(path);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerFont(std::optional<QFont> font)
{
    m_script.enqueue(std::move(font));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerPassword(PasswordAnswer::Result result, const QString& password)
{
    m_script.enqueue(PasswordAnswer{result, password});
    return *this;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    for (const Asked& asked : m_asked) {
        if (asked.kind == Kind::Message)
            texts << asked.message.text;
    }
    return texts;
}

void ScriptedPrompter::clear()
{
    // Empties the script, the history and the miss count, so one prompter can serve several test
    // steps.
    m_script.clear();
    m_asked.clear();
    m_unexpected = 0;
}

Answer ScriptedPrompter::message(const Message& message)
{
    Asked asked{Kind::Message, message, {}, {}, {}};
    m_asked << asked;

    // A box whose only answer is OK (Help answers nothing) takes a scripted
    // Ok when one is next but needs none.
    if (message.buttons == Buttons::Ok || message.buttons == Buttons::OkHelp) {
        if (!m_script.isEmpty() && std::holds_alternative<Answer>(m_script.head())
            && std::get<Answer>(m_script.head()) == Answer::Ok) {
            m_script.dequeue();
        }
        return Answer::Ok;
    }

    if (const auto scripted = next<Answer>())
        return *scripted;
    // Fallback for a dry or mismatched script: No for yes/no boxes, Cancel for all others.
    switch (message.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoHelp:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString ScriptedPrompter::openFileName(const FileRequest& request)
{
    m_asked << Asked{Kind::OpenFile, {}, request, request.title, {}};
    return next<QString>().value_or(QString());
}

QString ScriptedPrompter::saveFileName(const FileRequest& request)
{
    m_asked << Asked{Kind::SaveFile, {}, request, request.title, {}};
    return next<QString>().value_or(QString());
}

QString ScriptedPrompter::folder(const QString& title, const QString& startFolder)
{
    FileRequest request;
    request.title = title;
    request.folder = startFolder;
    m_asked << Asked{Kind::Folder, {}, request, title, {}};
    return next<QString>().value_or(QString());
}

std::optional<QFont> ScriptedPrompter::font(const QFont& initial, const QString& title)
{
    Q_UNUSED(initial);
    m_asked << Asked{Kind::Font, {}, {}, title, {}};
    // A scripted nullopt and a missing step both give nullopt; only unexpected() tells them apart.
    return next<std::optional<QFont>>().value_or(std::nullopt);
}

PasswordAnswer ScriptedPrompter::password(const PasswordRequest& request)
{
    m_asked << Asked{Kind::Password, {}, {}, {}, request};
    // Without a scripted password answer the request is aborted.
    return next<PasswordAnswer>().value_or(PasswordAnswer{PasswordAnswer::Abort, {}});
}

} // namespace platform
