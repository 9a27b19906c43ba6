#pragma once

#include <functional>

namespace platform {
class Prompter;
}

namespace mainwin {

struct CloseRules {
    bool securityQuestions = true; // "Security Questions"
    bool databaseAutosave = false; // "Database Autosave"
    bool changed = false; // the open database holds unsaved changes
};

// Decides whether the main window may close, asking and saving as the rules
// say. `save` writes the database and throws on failure; a failed save keeps
// the window open (after the error was shown), so unsaved work is never
// thrown away together with the working copy.
bool closeQuery(const CloseRules& rules, platform::Prompter& prompter, const std::function<void()>& save);

} // namespace mainwin
