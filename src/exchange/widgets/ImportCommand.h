#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;
namespace platform {
class Prompter;
class StatusReport;
}
namespace store {
class Database;
}

namespace exchange {

class ColumnMappingDialog;

// "Importieren ..." (Datei): a CSV file (through the column mapping) or a
// collection file appended to the open database's working copy, which is
// then marked changed; nothing reaches the database file before the user
// saves. With no database open it asks for a new database file and
// imports into that one. Reading and appending run on a thread of their
// own while a small modal box offers "Abbrechen" and status panel 6 shows
// the progress, so the window keeps painting without handling events per
// record. A cancelled or failed import leaves the working copy and the
// image folder as they were. May throw platform::FileError; the caller's
// guard shows it.
class ImportCommand {
public:
    ImportCommand(QWidget* mainWindow, store::Database& database, platform::StatusReport& status,
                  platform::Prompter& prompter);

    void Importieren1Click();

    // Shows the changed flag and the whole list after an import into the
    // open database.
    std::function<void()> showImported;
    // Shows the mapping dialog and returns its result; tests drive it here.
    std::function<int(ColumnMappingDialog&)> runDialog;
    // Shows the progress box before the work starts (open() by default);
    // a test may press its "Abbrechen" here.
    std::function<void(QDialog&)> showProgress;

private:
    QWidget* m_mainWindow;
    store::Database& m_database;
    platform::StatusReport& m_status;
    platform::Prompter& m_prompter;
};

} // namespace exchange
