#pragma once

#include "store/HeaderBlock.h"
#include "store/Sorting.h"

#include <QDialog>
#include <functional>

namespace platform {
class Prompter;
}

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace store {

class SortRowsModel;

// The dialog `TSortForm` ("Datenbank sortieren"): the entries by number and
// file position, and "Sortieren", which rewrites the working copy in
// ascending order of Nr. File errors of "Sortieren" end up in the caller's
// guard; the working copy is then as it was.
class SortDialog : public QDialog {
    Q_OBJECT
public:
    struct Context {
        QString workingCopyPath;
        Propertys props; // the header written in front, as they stand
        std::function<void()> changesMade; // autosave, or the changed flag
        platform::Prompter* prompter = nullptr; // shows a failed sort or save
    };

    SortDialog(Context context, QWidget* parent = nullptr);
    ~SortDialog() override;

    // UpdateSortEntrysExecute: fills the list from the working copy.
    void UpdateSortEntrysExecute();
    // "Sortieren": sorts, then closes with Accepted; the caller refreshes
    // the main list when listRefresh() is set. A sort that fails shows the
    // German message and leaves the dialog open and the working copy whole;
    // an autosave that fails after it is shown, and the sort stands.
    void BtnSortClick();
    bool listRefresh() const { return m_listRefresh; }

    const QList<SortEntry>& entries() const { return m_entries; }
    QPlainTextEdit* Memo1 = nullptr;
    QTableView* Inhalt = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* BtnSort = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    Context m_context;
    QList<SortEntry> m_entries;
    SortRowsModel* m_model = nullptr;
    bool m_listRefresh = false;
};

} // namespace store
