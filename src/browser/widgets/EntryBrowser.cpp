#include "browser/widgets/EntryBrowser.h"

#include "browser/ContentTree.h"
#include "browser/FullPass.h"
#include "browser/Lending.h"
#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/ContentTreeView.h"
#include "browser/widgets/EntryListView.h"

#include "settings/ConfigT.h"
#include "settings/FontSlots.h"
#include "store/Database.h"
#include "store/WorkingCopy.h"

#include "platform/CommandGuard.h"
#include "platform/OleDate.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <exception>
#include <set>

namespace browser {

namespace {

// Handlers that run from list and tree events have no command guard around
// them; a failure is shown here and must not unwind through Qt.
template <typename Handler>
void guarded(BrowserShell& shell, Handler handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        shell.showError(platform::errorText(error));
    }
}

int recordsIn(const QString& path)
{
    return int(qMin<qint64>(QFileInfo(path).size() / store::RecordSize, INT_MAX));
}

} // namespace

EntryBrowser::EntryBrowser(ConfigT& config, store::Database& database, BrowserShell& shell, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_database(database)
    , m_shell(shell)
{
    m_model = new EntryListModel(config, this);
    m_model->setDecorationProvider(rowDecoration);
    m_inhalt = new EntryListView;
    m_inhalt->setModel(m_model);
    m_tree = new ContentTreeView;

    m_timer2 = new QTimer(this);
    m_timer2->setInterval(2);
    m_timer2->setSingleShot(true);
    connect(m_timer2, &QTimer::timeout, this, [this] { guarded(m_shell, [this] { Timer2Timer(); }); });

    // A new column set resets the model too, but it changes no row: the
    // status texts and "Speichern" follow row changes only.
    auto change = [this] {
        if (!m_closing && !m_settingColumns)
            InhaltChange();
    };
    // New rows or columns may leave the sort; the header says so.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showSortIndicator(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { showSortIndicator(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, change);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, change);
    connect(m_model, &QAbstractItemModel::modelReset, this, change);
    connect(m_model, &QAbstractItemModel::dataChanged, this, change);
    connect(m_inhalt->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { guarded(m_shell, [this] { InhaltSelectItem(); }); });
    connect(m_inhalt, &EntryListView::columnClicked, this,
            [this](int position) { InhaltColumnClick(position); });
    connect(m_inhalt, &EntryListView::columnDragged, this, [this] { InhaltColumnDragged(); });
    connect(m_inhalt, &EntryListView::entered, this, [this] { InhaltEnter(); });
    connect(m_inhalt, &EntryListView::exited, this, [this] { guarded(m_shell, [this] { InhaltExit(); }); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { guarded(m_shell, [this, node] { InhaltTreeDblClick(node); }); });
}

EntryBrowser::~EntryBrowser()
{
    // The views may sit in the main window's splitter by now; deleting them
    // takes them out of it, and no view outlives the model it shows.
    delete m_inhalt;
    delete m_tree;
}

void EntryBrowser::applyViewSettings()
{
    m_inhalt->setShowGrid(m_config.displayGridlines);
    QFont font = m_inhalt->font();
    QColor color;
    ApplyFont(m_config, 0, font, color);
    m_inhalt->setFont(font);
    if (color.isValid()) {
        QPalette palette = m_inhalt->palette();
        palette.setColor(QPalette::Text, color);
        m_inhalt->setPalette(palette);
    }
    m_inhalt->setHintsEnabled(m_config.displayBaloonInfo);
}

void EntryBrowser::SetColumns()
{
    m_inhalt->setHintsEnabled(m_config.displayBaloonInfo);
    m_settingColumns = true;
    m_model->setColumns(browser::SetColumns(m_config));
    m_settingColumns = false;
    m_inhalt->applyColumnWidths(m_model->columns());
    fitNumberAndDateColumns();
}

namespace {

// Columns whose texts have one form: numbers and dates.
bool isNumberOrDateColumn(int tag)
{
    switch (tag) {
    case KeyColumn:
    case 0:
    case 6:
    case 7:
    case 8:
    case 12:
    case 14:
    case 22:
    case 23: // numbers
    case 11:
    case 13:
    case 21:
    case 25: // dates
        return true;
    default:
        return false;
    }
}

} // namespace

void EntryBrowser::fitNumberAndDateColumns(int onlyRow)
{
    const ColumnList& columns = m_model->columns();
    const std::vector<int> subItems = subItemIndexes(columns);
    const RowStore& rows = m_model->rows();
    const int first = onlyRow >= 0 ? onlyRow : 0;
    const int end = onlyRow >= 0 ? qMin(onlyRow + 1, int(rows.size())) : int(rows.size());
    for (int column = 0; column < int(columns.size()); ++column) {
        const int tag = columns[std::size_t(column)].tag;
        if (!isNumberOrDateColumn(tag))
            continue;
        // The row with the most characters in this column: digits are
        // equally wide, and dates all have one length.
        int widestRow = -1;
        qint64 widest = -1;
        for (int row = first; row < end; ++row) {
            qint64 size = 0;
            if (tag == KeyColumn) {
                size = rows.key(std::size_t(row)); // the largest key has the most digits
            } else {
                // Numbers and dates are ASCII: their bytes are their characters.
                size = rows.textBytes(std::size_t(row), subItems[std::size_t(column)]).size();
            }
            if (size > widest) {
                widest = size;
                widestRow = row;
            }
        }
        m_inhalt->widenToShow(column, widestRow);
    }
}

void EntryBrowser::showSortIndicator()
{
    m_inhalt->showSortIndicator(m_model->sortedColumn(), m_model->sortedDescending());
}

void EntryBrowser::InhaltAnzeigen()
{
    m_entryChanged = false;
    if (applyPageRule)
        applyPageRule();
    if (resetSearchPanel)
        resetSearchPanel();
    if (repeatSearch && repeatSearch())
        return;
    InhaltAnzeigen2();
}

RowContext EntryBrowser::passContext() const
{
    return RowContext::forPass(m_config, m_database.accessMode(), m_database.imageFolder(),
                               platform::oleNow());
}

store::Progress EntryBrowser::passProgress()
{
    // forEachRecord calls this at most every 50 ms.
    return [this](qint64 done, qint64 /*total*/) {
        m_shell.setProgress(int(qMin<qint64>(done, INT_MAX)));
        m_shell.keepAlive();
    };
}

void EntryBrowser::installRows(RowStore rows, const ColumnList& builtFor)
{
    // The column set may have changed while the window handled events:
    // show the rows under the columns they were built for, then carry them
    // over to the current set.
    if (m_model->columns() == builtFor) {
        m_model->setRows(std::move(rows));
    } else {
        const ColumnList current = m_model->columns();
        m_model->setColumns(builtFor);
        m_model->setRows(std::move(rows));
        m_model->setColumns(current);
    }
    fitNumberAndDateColumns();
}

void EntryBrowser::showPassResult(FullPassResult& result, const ColumnList& builtFor)
{
    installRows(std::move(result.rows), builtFor);
    if (result.tree)
        m_tree->showTree(*result.tree);
    m_overdue = result.overdue;
}

void EntryBrowser::InhaltAnzeigen2()
{
    // After an open the pass reads the database file while its working
    // copy is still being made.
    const QString path = m_database.readPath();
    if (path.isEmpty())
        return;
    const quint64 generation = m_generation;
    const int records = recordsIn(path);

    m_shell.beginProgress(records);
    m_model->clear();
    m_overdue.clear();
    const bool treeShown = m_config.showContaintsTree;
    if (treeShown) {
        m_tree->showTree(ContentTree::empty(m_config));
        m_remembered = nullptr;
    }

    FullPass pass(m_config, m_model->columns(), passContext(), m_valueLists);
    try {
        pass.run(path, passProgress());
    } catch (...) {
        // The list and the tree keep what the pass had read.
        if (generation == m_generation)
            showPassResult(pass.result(), pass.columns());
        m_shell.endProgress();
        throw;
    }
    if (generation != m_generation) {
        // The database was closed while the pass let the window work.
        m_shell.endProgress();
        return;
    }
    showPassResult(pass.result(), pass.columns());

    if (resetSearchPanel)
        resetSearchPanel();
    m_shell.closeSplash();
    const QString reminder = reminderText(m_config, m_overdue, m_database.isLoaded(), m_database.isOpen(),
                                          m_database.accessMode());
    if (!reminder.isEmpty())
        m_shell.Nachricht(reminder, QString::fromLatin1(ReminderCaption));
    if (treeShown)
        m_remembered = m_tree->firstNode();
    m_shell.endProgress();
}

void EntryBrowser::showWritten(const WrittenEntry& written)
{
    m_entryChanged = true;
    if (written.isNew)
        FilmAnzeigen(m_database.current(), RowMode::AppendAndShow, written.recordIndex);
    else
        FilmAnzeigen(m_database.current(), RowMode::Replace, written.recordIndex, written.listRow);
}

void EntryBrowser::FilmAnzeigen(const store::FilmRecord& record, RowMode mode, qint64 key, int row)
{
    const RowContext context = RowContext::forSingleRow(m_config, m_database.accessMode(),
                                                        m_database.imageFolder(), platform::oleNow());
    const ListRow built = buildRow(record, key, m_model->columns(), context);
    if (mode == RowMode::Replace) {
        if (row >= 0 && m_model->replaceRow(row, built))
            fitNumberAndDateColumns(row);
        return;
    }
    m_model->appendRow(built);
    fitNumberAndDateColumns(m_model->rowCount() - 1);
    if (mode == RowMode::AppendAndShow)
        m_inhalt->scrollTo(m_model->index(m_model->rowCount() - 1, 0), QAbstractItemView::EnsureVisible);
}

void EntryBrowser::clear()
{
    ++m_generation;
    m_timer2->stop();
    // The status bar shows "no database" by now; emptying the list must not
    // put an entry count back.
    m_closing = true;
    m_model->setRows(RowStore());
    m_model->setColumns({});
    m_closing = false;
    m_tree->clear();
    m_remembered = nullptr;
}

void EntryBrowser::showRows(RowStore rows)
{
    m_model->setRows(std::move(rows));
    fitNumberAndDateColumns();
}

QList<qint64> EntryBrowser::selectedKeys() const
{
    std::set<int> rows;
    for (const QItemSelectionRange& range : m_inhalt->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    }
    QList<qint64> keys;
    for (int row : rows)
        keys.append(m_model->keyOf(row));
    return keys;
}

int EntryBrowser::firstSelectedRow() const
{
    int first = -1;
    for (const QItemSelectionRange& range : m_inhalt->selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

QList<QPair<int, int>> EntryBrowser::columnLayout() const
{
    QList<QPair<int, int>> layout;
    const QList<int> widths = m_inhalt->visualWidths();
    const ColumnList& columns = m_model->columns();
    for (int position = 0; position < widths.size(); ++position) {
        const int logical = m_inhalt->logicalAt(position);
        if (logical >= 0 && logical < int(columns.size()))
            layout.append({columns[std::size_t(logical)].tag, widths[position]});
    }
    return layout;
}

void EntryBrowser::InhaltChange()
{
    m_shell.setStatus(platform::Panel::EntryCount,
                      QString::number(m_model->rowCount()) + QStringLiteral(" Einträge werden dargestellt."),
                      platform::StatusIcon::Entries);
    showChangedState(m_database.isChanged());
}

void EntryBrowser::showChangedState(bool changed)
{
    if (changed) {
        m_shell.setStatus(platform::Panel::ChangedState, QStringLiteral("Datei geändert"),
                          platform::StatusIcon::Changed);
        m_shell.setChangedPanelAsButton(true);
        m_shell.setSaveEnabled(true);
    } else {
        m_shell.setStatus(platform::Panel::ChangedState, QStringLiteral("Datei unverändert"),
                          platform::StatusIcon::Unchanged);
        m_shell.setChangedPanelAsButton(false);
        m_shell.setSaveEnabled(false);
    }
}

void EntryBrowser::InhaltSelectItem()
{
    const int row = firstSelectedRow();
    if (row < 0 || m_database.readPath().isEmpty())
        return;
    m_database.readCurrent(m_model->keyOf(row));
    // A damaged lending byte (neither 0 nor 1) says nothing: the captions
    // stay as they are.
    const store::FilmRecord& current = m_database.current();
    if (current.GetOut == 0)
        m_shell.setLendingCaption(QStringLiteral("Nicht verliehen."));
    else if (current.GetOut == 1)
        m_shell.setLendingCaption(QStringLiteral("Verliehen an: ") + current.GetOutTo);
}

void EntryBrowser::InhaltColumnClick(int position)
{
    m_model->columnClicked(position);
    // Also after a click that sorted nothing: the header moved its arrow
    // to the clicked column on its own.
    showSortIndicator();
}

void EntryBrowser::InhaltColumnDragged()
{
    QList<int> tags;
    for (const auto& [tag, width] : columnLayout())
        tags.append(tag);
    m_config.columnPositions = columnPositionsText(tags);
    m_timer2->start();
}

void EntryBrowser::Timer2Timer()
{
    m_timer2->stop();
    // Re-creating the columns keeps the rows, so the selection can stay.
    const QItemSelection selection = m_inhalt->selectionModel()->selection();
    QList<QPair<int, int>> selectedRanges;
    for (const QItemSelectionRange& range : selection)
        selectedRanges.append({range.top(), range.bottom()});
    const int currentRow = m_inhalt->currentIndex().row();

    m_inhalt->setUpdatesEnabled(false);
    SetColumns();
    QItemSelection restored;
    const int lastColumn = m_model->columnCount() - 1;
    for (const auto& [top, bottom] : selectedRanges)
        restored.select(m_model->index(top, 0), m_model->index(bottom, qMax(0, lastColumn)));
    if (currentRow >= 0)
        m_inhalt->selectionModel()->setCurrentIndex(m_model->index(currentRow, 0),
                                                    QItemSelectionModel::NoUpdate);
    m_inhalt->selectionModel()->select(restored, QItemSelectionModel::ClearAndSelect);
    m_inhalt->setUpdatesEnabled(true);
}

void EntryBrowser::InhaltEnter()
{
    if (resetGalleryEntry)
        resetGalleryEntry();
}

void EntryBrowser::InhaltExit()
{
    // Widths of columns 8 to 25 are taken only when the main window closes.
    for (const auto& [tag, width] : columnLayout()) {
        if (tag >= 0 && tag <= 7)
            m_config.columnWidth[std::size_t(tag)] = width;
    }
    m_shell.writeSettings();
}

void EntryBrowser::InhaltTreeDblClick(QTreeWidgetItem* node)
{
    // "Alles Anzeigen" lists every entry even when it was the last node
    // used: a search since then changed the list but not the remembered node.
    const bool allEntriesNode = node && !node->parent() && node == m_tree->firstNode();
    if (node == m_remembered && !allEntriesNode)
        return;
    m_remembered = node;
    if (!node)
        return;
    if (!node->parent()) {
        // Category nodes do nothing; only "Alles Anzeigen" lists again.
        if (node == m_tree->firstNode())
            runFilter(QString(), node->text(0));
        return;
    }
    runFilter(node->parent()->text(0), node->text(0));
}

void EntryBrowser::runFilter(const QString& parent, const QString& value)
{
    const QString path = m_database.readPath();
    if (path.isEmpty())
        return;
    const quint64 generation = m_generation;
    const int records = recordsIn(path);
    const ColumnList columns = m_model->columns();
    const RowContext context = passContext();

    m_model->clear();
    m_shell.beginProgress(records);
    RowStore rows;
    auto show = [&] {
        if (generation == m_generation)
            installRows(std::move(rows), columns);
    };
    try {
        filterPass(path, parent, value, columns, context, rows, passProgress());
    } catch (...) {
        show();
        m_shell.endProgress();
        throw;
    }
    show();
    m_shell.endProgress();
}

void EntryBrowser::Splitter1Moved(int treeWidth)
{
    m_config.containtsTreeWidth = treeWidth;
}

int EntryBrowser::startTreeWidth() const
{
    return qMax(m_config.containtsTreeWidth, m_tree->widthForNodes(ContentTree::empty(m_config)));
}

} // namespace browser
