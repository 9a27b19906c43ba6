/*
 * Runs the editing menu's commands: create an entry, edit the selected one, and toggle whether it
 * is lent out. Each command does nothing without an open database, shows a dialog through
 * runDialog, and then reports the result to the browser. The lending dialog is created once and
 * reused for every lending command, and the shared clock supplies the dates for the dialogs.
 */
#include "editing/widgets/EditingCommands.h"

#include "editing/Lending.h"
#include "editing/widgets/EntryEditorDialog.h"
#include "editing/widgets/LendingDialog.h"

#include "browser/widgets/EntryBrowser.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "store/Database.h"

#include <QDialog>
#include <QWidget>

namespace editing {

EditingCommands::EditingCommands(QWidget* mainWindow, ConfigT& config, store::Database& database,
                                 browser::EntryBrowser& browser, platform::Prompter& prompter)
    : m_mainWindow(mainWindow)
    , m_config(config)
    , m_database(database)
    , m_browser(browser)
    , m_prompter(prompter)
    , m_lendingDialog(new LendingDialog(mainWindow, database, prompter))
{
    // Defaults to a modal exec; since runDialog is a replaceable member, callers can swap how
    // dialogs are run.
    runDialog = [](QDialog& dialog) { return dialog.exec(); };
}

EditingCommands::~EditingCommands()
{
    // Without a main window nobody else owns the dialog.
    if (!m_mainWindow)
        delete m_lendingDialog;
}

EditorLists EditingCommands::editorLists() const
{
    const browser::ValueLists& lists = m_browser.valueLists();
    EditorLists result;
    // The editor gets a copy of each browser value list as plain values.
    result.genres = lists.genres.values();
    result.formats = lists.formats.values();
    result.sources = lists.sources.values();
    result.origins = lists.origins.values();
    result.borrowers = lists.borrowers.values();
    return result;
}

void EditingCommands::Anlegen1Click()
{
    if (!m_database.isOpen())
        return;
    EntryEditorDialog editor(m_mainWindow, m_config, m_database, m_prompter, editorLists());
    // The editor uses the same clock as the commands, so entry dates come from one source.
    editor.editor().clock = clock;
    editor.openNew();
    // A list row of -1 marks the entry as new in runEditor.
    runEditor(editor, -1);
}

void EditingCommands::Bearbeiten2Click()
{
    if (!m_database.isOpen())
        return;
    const int row = m_browser.firstSelectedRow();
    if (row < 0) {
        m_prompter.error(QStringLiteral("Sie müssen erst einen Eintrag auswählen!"));
        return;
    }
    const qint64 key = m_browser.model().row(row).key;
    EntryEditorDialog editor(m_mainWindow, m_config, m_database, m_prompter, editorLists());
    editor.editor().clock = clock;
    editor.openExisting(key);
    runEditor(editor, row);
}

void EditingCommands::runEditor(EntryEditorDialog& editor, int listRow)
{
    const int result = runDialog(editor);
    // Both cancelling and closing without a save count as nothing written.
    if (result != QDialog::Accepted || !editor.editor().saved()) {
        m_browser.showNothingWritten();
        return;
    }
    const bool isNew = listRow < 0;
    m_browser.showWritten({editor.writtenIndex(), isNew, listRow});
}

void EditingCommands::Nichtverliehen1Click()
{
    if (!m_database.isOpen())
        return;
    const int row = m_browser.firstSelectedRow();
    if (row < 0)
        return;
    const qint64 key = m_browser.model().row(row).key;
    // Tag is set before the record is read, so the dialog works on the selected entry.
    m_lendingDialog->Tag = key;
    m_database.readCurrent(key);

    bool written = true;
    // A medium that is already lent out is returned at once with no dialog, and written stays
    // true.
    if (m_database.current().GetOut) {
        returnMedium(m_database, key);
    } else {
        LendingDialog& form = *m_lendingDialog;
        form.clock = clock;
        // The dialog starts from the current record, the known borrowers and today's date as an
        // OLE date.
        form.prepare(prepareGetOut(m_database.current(), m_browser.valueLists().borrowers.values(),
                                   platform::toOleDate(clock())));
        written = runDialog(form) == QDialog::Accepted;
        // Also after "&Abbruch": the name typed joins the list.
        const QString borrower = form.borrowerText();
        if (!borrower.isEmpty())
            m_browser.valueLists().borrowers.add(borrower);
    }
    // Reported as an existing entry at the selected row.
    if (written)
        m_browser.showWritten({key, false, row});
    // The lending item's caption describes the entry as it is now.
    m_browser.InhaltSelectItem();
}

} // namespace editing
