#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace platform {

class Prompter;

// Runs one menu command or button handler. A FileError, RegistryError or
// other std::exception ends the command and becomes an error message box;
// the program keeps running. Returns true when the handler ran to its end.
bool runGuarded(Prompter& prompter, const std::function<void()>& handler);

// The text an error box shows for a failure: a file error names its file
// below the platform's text, so the user knows which file failed.
QString errorText(const std::exception& error);

} // namespace platform
