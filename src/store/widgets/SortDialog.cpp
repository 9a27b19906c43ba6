/*
 * Shows the working copy's entries in a table and sorts the file on request.
 * UpdateSortEntrysExecute reads the entries into m_entries, which SortRowsModel displays through a
 * pointer rather than a copy, so the list is replaced only through that method. BtnSortClick hands
 * the same entries to sortWorkingCopy and reports progress on a bar. On success it runs the
 * changesMade callback, sets the refresh flag and closes with Accepted. On failure it stays open
 * with a note in Memo1.
 */
#include "store/widgets/SortDialog.h"

#include "platform/CommandGuard.h"
#include "platform/Prompter.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace store {

// The list `Inhalt`: one row per entry, kept in InhaltCompare order by
// UpdateSortEntrys; a model over the plain rows, as 100,000 list items
// would take seconds to build.
class SortRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps only a pointer, so the list must outlive the model or be detached with nullptr first;
    // the reset makes attached views ask again for every count and cell.
    void setRows(const QList<SortEntry>* rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: any valid parent has no children, and with no list attached the table is
        // empty.
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Returns nothing for any role other than display text, and nothing while detached.
        if (role != Qt::DisplayRole || !m_rows)
            return {};
        const SortEntry& row = m_rows->at(index.row());
        // Column 0 shows the entry's nr and column 1 its index, both as decimal text, in the order
        // of the header captions below.
        return index.column() == 0 ? QString::number(row.nr) : QString::number(row.index);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers and other roles fall back to the base class; the dialog hides the
        // vertical header anyway.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? QStringLiteral("Medien Nummer") : QStringLiteral("Dateiposition");
    }

private:
    const QList<SortEntry>* m_rows = nullptr;
};

SortDialog::SortDialog(Context context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("SortForm"));
    setWindowTitle(QStringLiteral("Datenbank sortieren"));
    resize(357, 421);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Statusinformationen")));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(70);
    layout->addWidget(Memo1);
    layout->addWidget(new QLabel(QStringLiteral("Datenbank Inhalt")));
    Inhalt = new QTableView;
    Inhalt->setObjectName(QStringLiteral("Inhalt"));
    m_model = new SortRowsModel(this);
    Inhalt->setModel(m_model);
    Inhalt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Inhalt->setSelectionBehavior(QAbstractItemView::SelectRows);
    Inhalt->verticalHeader()->hide();
    Inhalt->verticalHeader()->setDefaultSectionSize(Inhalt->fontMetrics().height() + 4);
    Inhalt->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(Inhalt, 1);
    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    // Stays hidden until a sort runs; BtnSortClick shows it and hides it again around the sort.
    Progress->hide();
    layout->addWidget(Progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSort = new QPushButton(QStringLiteral("Sortieren"));
    BtnSort->setObjectName(QStringLiteral("BtnSort"));
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnSort);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnSort, &QPushButton::clicked, this, &SortDialog::BtnSortClick);
    // Cancel closes with Rejected and leaves listRefresh() false.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

SortDialog::~SortDialog() = default;

void SortDialog::UpdateSortEntrysExecute()
{
    // Detaches the model before m_entries is replaced, so the view never reads the list while it
    // is reassigned; reattaching resets the view to the new rows.
    m_model->setRows(nullptr);
    m_entries = UpdateSortEntrys(m_context.workingCopyPath);
    m_model->setRows(&m_entries);
}

void SortDialog::BtnSortClick()
{
    Memo1->appendPlainText(QStringLiteral("Sortiere Datenbank ... "));
    // The bar runs from 0 to one less than the entry count, never below 0: 5 entries give a
    // maximum of 4, and an empty list gives 0.
    Progress->setMaximum(qMax<qsizetype>(0, m_entries.size() - 1));
    Progress->setValue(0);
    Progress->show();
    // Both buttons are off while the sort runs, so neither can start a second sort or close the
    // dialog in the middle of the write.
    BtnSort->setEnabled(false);
    BtnCancel->setEnabled(false);
    const bool sorted = platform::runGuarded(*m_context.prompter, [this] {
        sortWorkingCopy(m_context.workingCopyPath, m_entries, m_context.props, [this](qint64 done, qint64) {
            // done is clamped to the maximum: with 5 entries, a report of 5 shows as 4, which is a
            // full bar.
            Progress->setValue(int(qMin<qint64>(done, Progress->maximum())));
            // Paints the bar; clicks wait until the sort is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // Restored whether the sort succeeded or failed.
    Progress->hide();
    BtnSort->setEnabled(true);
    BtnCancel->setEnabled(true);
    if (!sorted) {
        Memo1->appendPlainText(QStringLiteral("Abgebrochen, die Datenbank ist unverändert."));
        return;
    }
    // The callback runs under its own guard: the prompter shows a failing save, but its result is
    // ignored, so the finished sort still counts and the dialog closes.
    if (m_context.changesMade)
        platform::runGuarded(*m_context.prompter, m_context.changesMade);
    Memo1->appendPlainText(QStringLiteral("Abgeschlossen."));
    // Set before accept() so the caller can read listRefresh() once the dialog has closed.
    m_listRefresh = true;
    accept();
}

} // namespace store
