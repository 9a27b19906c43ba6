/*
 * Runs each command handler and turns any exception it throws into an error box from the Prompter,
 * so a failed command ends but the program keeps running. errorText builds that box's text and
 * adds the file's path below the message when the error is a FileError with a path.
 */
#include "CommandGuard.h"

#include "FileError.h"
#include "Prompter.h"
#include "Registry.h"

#include <QDebug>

namespace platform {

QString errorText(const std::exception& error)
{
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        if (fileError->path().isEmpty())
            return fileError->message();
        return fileError->message() + QStringLiteral("\n\nDatei: ") + fileError->path();
    }
    return QString::fromUtf8(error.what());
}

bool runGuarded(Prompter& prompter, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const FileError& e) {
        prompter.error(errorText(e));
    } catch (const RegistryError& e) {
        prompter.error(e.message());
    } catch (const std::exception& e) {
        prompter.error(QString::fromUtf8(e.what()));
    } catch (...) {
        // Whatever else escaped a handler must still not end the program.
        qWarning("runGuarded: unknown exception");
        prompter.error(QStringLiteral("Unbekannter Fehler."));
    }
    return false;
}

} // namespace platform
