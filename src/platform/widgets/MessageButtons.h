#pragma once

#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QList>
#include <QString>

namespace platform {

// One button of a message: German caption, the role that places it, the
// answer it gives. Help gives no answer: it opens the user guide and the
// message stays.
struct MessageButton {
    QString text;
    QDialogButtonBox::ButtonRole role;
    Answer answer = Answer::Ok;
    bool isDefault = false; // Enter: "OK" or "&Ja"
    bool isEscape = false; // Escape and the window's close button
    bool help = false;
};

inline QList<MessageButton> buttonsOf(Buttons buttons)
{
    const MessageButton ok{
        QStringLiteral("OK"), QDialogButtonBox::AcceptRole, Answer::Ok, true, false, false};
    const MessageButton yes{
        QStringLiteral("&Ja"), QDialogButtonBox::YesRole, Answer::Yes, true, false, false};
    const MessageButton no{
        QStringLiteral("&Nein"), QDialogButtonBox::NoRole, Answer::No, false, false, false};
    const MessageButton cancel{
        QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole, Answer::Cancel, false, true, false};
    const MessageButton help{
        QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole, Answer::Ok, false, false, true};
    MessageButton escapeOk = ok;
    escapeOk.isEscape = true;
    MessageButton escapeNo = no;
    escapeNo.isEscape = true;

    switch (buttons) {
    case Buttons::Ok:
        return {escapeOk};
    case Buttons::OkHelp:
        return {escapeOk, help};
    case Buttons::OkCancel:
        return {ok, cancel};
    case Buttons::YesNo:
        return {yes, escapeNo};
    case Buttons::YesNoHelp:
        return {yes, escapeNo, help};
    case Buttons::YesNoCancel:
        return {yes, no, cancel};
    }
    return {escapeOk};
}

// The answer when the box went away without a button of its own.
inline Answer closedAnswer(Buttons buttons)
{
    return buttons == Buttons::Ok || buttons == Buttons::OkHelp ? Answer::Ok : Answer::Cancel;
}

} // namespace platform
