#pragma once

#include <QString>
#include <QStringList>

namespace zup {

// `ZUP --check`: fetches the update list (without a window, a display or
// the staging folder: the list goes to a private temporary folder) and
// gives the rows the window would show, as checkLines() prints them.
// Downloads and installs nothing.
struct CheckResult {
    bool ok = false;
    bool fetched = false; // the list arrived (an error after that is no fetch error)
    QStringList lines; // the rows
    QStringList notes; // lines of the list that give no row, in German
    QString error; // German, when !ok
};

// Runs its own event loop until the list has arrived or failed.
CheckResult checkForUpdates(const QString& staging);

// The whole command: prints the rows on stdout, notes and errors on stderr.
// Returns the exit code: 0, 2 when the list cannot be fetched, 1 when it
// cannot be read against the registry.
int runCheck(const QString& staging);

} // namespace zup
