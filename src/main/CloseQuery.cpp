/*
 * Decides whether the main window may close: with security questions on it asks to quit and then
 * whether to save, otherwise it saves without asking when autosave is on and there are changes.
 */
#include "main/CloseQuery.h"

#include "platform/CommandGuard.h"
#include "platform/Prompter.h"

namespace mainwin {

namespace {
const int HelpExit = 25001;
const int HelpSaveChanges = 25002;
}

bool closeQuery(const CloseRules& rules, platform::Prompter& prompter, const std::function<void()>& save)
{
    if (rules.securityQuestions) {
        if (!prompter.confirm(QStringLiteral("Wollen sie das Programm wirklich beenden?"), HelpExit))
            return false;
        if (rules.changed
            && prompter.confirm(QStringLiteral("Sollen ihre Änderungen an der Datenbank gespeichert werden?"),
                                HelpSaveChanges)) {
            return platform::runGuarded(prompter, save);
        }
        // Declining to save still lets the window close.
        return true;
    }
    if (rules.databaseAutosave && rules.changed)
        return platform::runGuarded(prompter, save);
    return true;
}

} // namespace mainwin
