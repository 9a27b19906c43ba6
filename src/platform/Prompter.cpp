/*
 * Shortcuts that fill a Message with the matching kind and buttons and hand it to the subclass's
 * message(), so every box goes through that one virtual method.
 */
#include "Prompter.h"

namespace platform {

void Prompter::error(const QString& text, const QString& caption)
{
    message({text, caption, MessageKind::Error, Buttons::Ok});
}

void Prompter::error(const QString& text, int helpContext, const QString& caption)
{
    Message box{text, caption, MessageKind::Error, Buttons::OkHelp};
    box.helpContext = helpContext;
    message(box);
}

void Prompter::information(const QString& text, const QString& caption)
{
    message({text, caption, MessageKind::Information, Buttons::Ok});
}

bool Prompter::confirm(const QString& text, int helpContext, const QString& caption)
{
    Message question{text, caption, MessageKind::Confirmation, Buttons::YesNoHelp};
    question.helpContext = helpContext;
    // Any answer other than Yes, whatever the subclass returns, counts as a refusal.
    return message(question) == Answer::Yes;
}

} // namespace platform
