#pragma once

#include "browser/BrowserShell.h"
#include "browser/ColumnSet.h"
#include "browser/EntryListModel.h"
#include "browser/RowBuilder.h"
#include "browser/ValueLists.h"
#include "browser/WrittenEntry.h"

#include "store/FilmRecord.h"
#include "store/Progress.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>
#include <vector>

struct ConfigT;
class QTimer;
class QTreeWidgetItem;
namespace store {
class Database;
}

namespace browser {

class ContentTreeView;
class EntryListView;
struct FullPassResult;

// The list page: the entry list `Inhalt`, the content tree `InhaltTree`,
// their model and the handlers the main window and the other parts call.
// Owns the program-wide value lists and the overdue list.
class EntryBrowser : public QObject {
    Q_OBJECT
public:
    EntryBrowser(ConfigT& config, store::Database& database, BrowserShell& shell, QObject* parent = nullptr);
    ~EntryBrowser() override;

    // The views; the main window puts them into its splitter (which
    // reparents them).
    EntryListView* inhalt() const { return m_inhalt; }
    ContentTreeView* inhaltTree() const { return m_tree; }
    EntryListModel& model() { return *m_model; }

    // --- Hooks the neighbouring parts fill in ---
    // InhaltAnzeigen: runs the last search again and returns true when the
    // display mode is a search; unset or false runs the full pass.
    std::function<bool()> repeatSearch;
    std::function<void()> applyPageRule; // the details pager's page-change rule
    std::function<void()> resetSearchPanel; // SucheAktualisieren
    std::function<void()> resetGalleryEntry; // InhaltEnter: details follow the list again

    // Entry-changed flag: set by every reported write, cleared by
    // InhaltAnzeigen and by an editor closed without writing.
    bool entryChanged() const { return m_entryChanged; }
    // An editing command wrote the database's current record: a new entry
    // is appended and scrolled into view, a changed one rebuilt in its row.
    void showWritten(const WrittenEntry& written);
    // An editor closed without writing.
    void showNothingWritten() { m_entryChanged = false; }
    // A setting changed what the rows show: the next refresh rebuilds them.
    void markEntryChanged() { m_entryChanged = true; }

    // Grid lines after "Display Gridlines", font slot 0, hints.
    void applyViewSettings();
    // SetColumns: the column set from the settings.
    void SetColumns();
    // The refresh: the full pass or the last search.
    void InhaltAnzeigen();
    // The full pass: rows, tree, value lists, overdue list, reminder.
    void InhaltAnzeigen2();
    // One row for the record at record index key of the working copy;
    // `row` is the list index a Replace rebuilds (none: nothing happens).
    void FilmAnzeigen(const store::FilmRecord& record, RowMode mode, qint64 key, int row = -1);

    // Schliessen: no rows, no columns, no tree.
    void clear();

    // For passes of other parts (the search): a row context for many rows,
    // and the rows that replace the list.
    RowContext passContext() const;
    void showRows(RowStore rows);

    // Record indexes of the selected rows, in list order.
    QList<qint64> selectedKeys() const;
    // List index of the first selected row, -1 when none is selected.
    int firstSelectedRow() const;

    // (tag, width) of the columns in display order, for the close query.
    QList<QPair<int, int>> columnLayout() const;

    ValueLists& valueLists() { return m_valueLists; }
    const QStringList& overdueList() const { return m_overdue; }

    // The changed-state panel, its icon and "Speichern" after the changed flag.
    void showChangedState(bool changed);

    // --- Event handlers ---
    void InhaltChange();
    void InhaltSelectItem();
    void InhaltColumnClick(int position);
    void InhaltColumnDragged();
    void Timer2Timer();
    void InhaltEnter();
    void InhaltExit();
    void InhaltTreeDblClick(QTreeWidgetItem* node);
    void Splitter1Moved(int treeWidth);

    // The content tree's width when a database opens: "ContaintsTree
    // Width", widened when the category names would not show in full.
    int startTreeWidth() const;

private:
    // Columns of numbers and dates (and the key column) at least as wide as
    // their widest text and their header: cut, a number or a date reads
    // wrong. Wider columns stay as they are; `onlyRow` looks at one row.
    void fitNumberAndDateColumns(int onlyRow = -1);
    void showSortIndicator();
    store::Progress passProgress();
    void installRows(RowStore rows, const ColumnList& builtFor);
    void showPassResult(FullPassResult& result, const ColumnList& builtFor);
    void runFilter(const QString& parent, const QString& value);

    ConfigT& m_config;
    store::Database& m_database;
    BrowserShell& m_shell;
    EntryListModel* m_model = nullptr;
    EntryListView* m_inhalt = nullptr;
    ContentTreeView* m_tree = nullptr;
    QTimer* m_timer2 = nullptr;
    ValueLists m_valueLists;
    bool m_entryChanged = false;
    QStringList m_overdue;
    QTreeWidgetItem* m_remembered = nullptr;
    bool m_settingColumns = false;
    quint64 m_generation = 0;
    bool m_closing = false; // bumped by clear(): a pass still running then is dropped
};

} // namespace browser
