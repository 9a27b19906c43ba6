#pragma once

#include "editing/EditorFields.h"

#include <QDateTime>
#include <functional>

struct ConfigT;
class QDialog;
class QWidget;
namespace browser {
class EntryBrowser;
}
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace editing {

class EntryEditorDialog;
class LendingDialog;

// The main window's entry points of the editor and of lending. Handlers may
// throw platform::FileError; the caller's guard shows the message. The
// lending dialog is created here once and reused.
class EditingCommands {
public:
    EditingCommands(QWidget* mainWindow, ConfigT& config, store::Database& database,
                    browser::EntryBrowser& browser, platform::Prompter& prompter);
    ~EditingCommands();
    EditingCommands(const EditingCommands&) = delete;
    EditingCommands& operator=(const EditingCommands&) = delete;

    void Anlegen1Click(); // "Anlegen": the editor on a new entry
    void Bearbeiten2Click(); // "Bearbeiten": the editor on the selected entry
    void Nichtverliehen1Click(); // "Verleihstatus": return, or the lending dialog

    // Shows a dialog modally and returns its result; tests drive the dialog
    // here in place of the user.
    std::function<int(QDialog&)> runDialog;
    // The clock of the lending dialog and of the editors; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    EditorLists editorLists() const;
    // listRow: the row of the entry being changed, -1 for a new entry.
    void runEditor(EntryEditorDialog& editor, int listRow);

    QWidget* m_mainWindow;
    ConfigT& m_config;
    store::Database& m_database;
    browser::EntryBrowser& m_browser;
    platform::Prompter& m_prompter;
    LendingDialog* m_lendingDialog;
};

} // namespace editing
