#pragma once

#include "editing/EditorFields.h"

#include "store/FilmRecord.h"
#include "store/SideFiles.h"

#include <QDateTime>
#include <QTextDocument>
#include <functional>

struct ConfigT;
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace editing {

// The entry editor without its window: the fields, the description
// document and every action of the dialog, against the open database. The
// dialog shows `fields()` and hands its controls' values back before each
// action. File errors are not caught here; they end the action in the
// caller's guard, and a save that fails leaves the record in the working
// copy as it was and no new side file behind.
class EntryEditor {
public:
    EntryEditor(ConfigT& config, store::Database& database, platform::Prompter& prompter, EditorLists lists,
                QTextDocument& description);

    // Anlegen: a new entry (Tag -1), cleared.
    void openNew();
    // Bearbeiten: the entry at this record index, cleared and then loaded.
    void openExisting(qint64 recordIndex);

    qint64 tag() const { return m_tag; }
    EditorFields& fields() { return m_fields; }
    const EditorFields& fields() const { return m_fields; }
    QTextDocument& description() { return m_description; }

    // OkMouseEnter: whether "Ok" may close the dialog.
    bool canSave() const;
    // "Ok": validates (showing the message when data are missing) and saves.
    // True once the record is written, also when the autosave that follows
    // fails.
    bool Button1Click();
    bool saved() const { return m_saved; }
    // Record index the entry was written to, and the record written.
    qint64 writtenIndex() const { return m_writtenIndex; }

    void BtnUndoClick(); // "Rückgängig"
    void Button4Click(); // "<- Heute" beside LastView
    void Button5Click(); // "<- Heute" beside GetOutAt
    void Button3Click(); // "<- Berechnen"
    void AddClick(); // "Hinzufügen", also Enter in the name box and the context menu
    void RemoveClick(); // "Entfernen"
    void Button6Click(); // "Coverdatei auswählen"

    // The clock and the random source of new side-file names; tests fix them.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    store::RandomSource random = store::systemRandom();

private:
    void clearFields();
    void loadStored();
    void showCover(const QString& picturePath);
    void showNoCover(const QString& statusText);
    double now() const;

    ConfigT& m_config;
    store::Database& m_database;
    platform::Prompter& m_prompter;
    EditorLists m_lists;
    QTextDocument& m_description;
    EditorFields m_fields;
    qint64 m_tag = -1;
    qint64 m_writtenIndex = -1;
    bool m_saved = false;
};

} // namespace editing
