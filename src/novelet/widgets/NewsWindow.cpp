/*
 * Builds the news dialog in code and fills it from a list of change records. showChangeLog keeps
 * the records and fills the tree through the recursive addNodes and the list through addRows.
 * Clicking or activating a tree node passes a description of that node and the kept records to
 * treeClickRows, whose outcome decides whether the list is cleared before its rows are appended.
 * Every item also stores its symbol index under a user role, which listRows and the click path
 * read back. The legend frame switches between two fixed heights and takes its state from its
 * current height.
 */
#include "novelet/widgets/NewsWindow.h"

#include "novelet/widgets/SymbolPictures.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace novelet {

namespace {

// Pixel widths: the fixed tree, the fixed symbol column, and the text column's starting and
// largest width.
constexpr int kTreeWidth = 209;
constexpr int kIconColumnWidth = 28;
constexpr int kTextColumnWidth = 468;
constexpr int kMaxTextColumnWidth = 900;
// The legend's heights: expanded as the window opens, expanded after a
// click, collapsed to its title.
constexpr int kLegendOpening = 105;
constexpr int kLegendExpanded = 97;
constexpr int kLegendCollapsed = 20;

// The icon a node carries is kept with it, as the click rules ask for it.
constexpr int IconRole = Qt::UserRole + 1;

} // namespace

NewsWindow::NewsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Neuerungen im Programm"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(27);
    TreeView1->setFixedWidth(kTreeWidth);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    TreeView1->setIconSize(QSize(16, 16));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setIconSize(QSize(16, 16));
    // Column 0 stays at the icon width; since the last section does not stretch, column 1 keeps
    // the width set here until addRows widens it.
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, kIconColumnWidth);
    ListView1->setColumnWidth(1, kTextColumnWidth);
    QFont bold = ListView1->font();
    bold.setBold(true);
    // The whole list, both columns, uses this bold font, and addRows measures row text with the
    // same font.
    ListView1->setFont(bold);
    // Room for both columns and a scroll bar, so the 70 characters of a row
    // are never cut.
    ListView1->setMinimumWidth(kIconColumnWidth + kTextColumnWidth + 24);

    Button1 = new QPushButton(QStringLiteral("Schliessen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    AdvGroupBox1 = new QFrame(this);
    AdvGroupBox1->setObjectName(QStringLiteral("AdvGroupBox1"));
    AdvGroupBox1->setFrameShape(QFrame::StyledPanel);
    m_legendToggle = new QToolButton(AdvGroupBox1);
    m_legendToggle->setText(QStringLiteral("Symbol Legende"));
    m_legendToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_legendToggle->setAutoRaise(true);
    m_legendToggle->setArrowType(Qt::UpArrow);
    // The toggle is two pixels under the collapsed height, which leaves room for the frame
    // layout's one-pixel margins: 18 + 1 + 1 = 20.
    m_legendToggle->setFixedHeight(kLegendCollapsed - 2);
    connect(m_legendToggle, &QToolButton::clicked, this, &NewsWindow::AdvGroupBox1Click);

    m_legendSymbols = new QWidget(AdvGroupBox1);
    auto* symbols = new QGridLayout(m_legendSymbols);
    symbols->setContentsMargins(8, 0, 8, 0);
    symbols->setVerticalSpacing(2);
    symbols->setHorizontalSpacing(6);
    for (int i = 0; i < SymbolCount; ++i) {
        auto* picture = new QLabel(m_legendSymbols);
        picture->setPixmap(symbolPicture(i).pixmap(16, 16));
        auto* caption = new QLabel(symbolCaption(i), m_legendSymbols);
        // Three columns of three, in index order down each column.
        symbols->addWidget(picture, i % 3, (i / 3) * 2);
        symbols->addWidget(caption, i % 3, (i / 3) * 2 + 1);
    }
    // Only the caption columns 1, 3 and 5 take spare width, so each picture stays next to its
    // caption.
    symbols->setColumnStretch(1, 1);
    symbols->setColumnStretch(3, 1);
    symbols->setColumnStretch(5, 1);

    auto* legendLayout = new QVBoxLayout(AdvGroupBox1);
    legendLayout->setContentsMargins(1, 1, 1, 1);
    legendLayout->setSpacing(0);
    legendLayout->addWidget(m_legendToggle, 0, Qt::AlignLeft);
    legendLayout->addWidget(m_legendSymbols);
    legendLayout->addStretch();
    // The legend opens at 105 pixels, which is not 20, so the first click on the toggle collapses
    // it.
    AdvGroupBox1->setFixedHeight(kLegendOpening);

    auto* top = new QHBoxLayout;
    top->addWidget(TreeView1);
    top->addWidget(ListView1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AdvGroupBox1, 1);
    bottom->addWidget(Button1, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(780, 560);

    // Both signals run the same handler, which reads currentItem rather than the item the signal
    // passes.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    // Enter on a node shows it as a click does.
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this] { TreeView1Click(); });
}

void NewsWindow::showChangeLog(const QList<ChangeRecord>& records)
{
    // The records are kept because every later tree click is resolved against them.
    m_records = records;
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    addNodes(nullptr, buildNewsTree(records));
    TreeView1->setUpdatesEnabled(true);
    ListView1->clear();
    addRows(changeLogRows(records));
}

void NewsWindow::showMissingChangeLog(const QString& folder)
{
    // The records and the tree are emptied too, so nothing from an earlier log stays clickable.
    m_records.clear();
    TreeView1->clear();
    ListView1->clear();
    addRows(missingChangeLogRows(folder));
}

void NewsWindow::addNodes(QTreeWidgetItem* parent, const QList<NewsNode>& nodes)
{
    for (const NewsNode& node : nodes) {
        // Top-level nodes go straight into the tree widget and children go under their item; the
        // recursion is depth-first, so the order follows the given list.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node.text);
        // The tree is narrow; the whole text of a long item shows on hover.
        item->setToolTip(0, node.text);
        item->setIcon(0, symbolPicture(node.icon));
        // The index is stored beside the painted icon because an icon cannot be read back as a
        // number.
        item->setData(0, IconRole, node.icon);
        addNodes(item, node.children);
    }
}

void NewsWindow::addRows(const QList<NewsRow>& rows)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const NewsRow& row : rows) {
        // Items are built without a parent and added in one batch after the loop; column 0 holds
        // only the icon and column 1 only the text.
        auto* item = new QTreeWidgetItem;
        item->setIcon(0, symbolPicture(row.icon));
        item->setData(0, IconRole, row.icon);
        item->setText(1, row.text);
        items.append(item);
    }
    ListView1->addTopLevelItems(items);

    // Rows hold up to 80 characters; the text column grows to show the
    // widest row whole (the font here is wider than the one the 468 pixels
    // were chosen for), up to a width that still fits a small screen.
    const QFontMetrics metrics(ListView1->font());
    // Example: a row measuring 500 pixels gives 516, which is above 468, so column 1 becomes 516
    // and the minimum width 28 + 516 + 24 = 568; a row measuring 1000 pixels is held at 900.
    int widest = kTextColumnWidth;
    for (const NewsRow& row : rows)
        widest = qMax(widest, metrics.horizontalAdvance(row.text) + 16);
    widest = qMin(widest, kMaxTextColumnWidth);
    // The column only ever widens; a later batch of narrower rows, or clearList, leaves its width
    // as it is.
    if (widest > ListView1->columnWidth(1)) {
        ListView1->setColumnWidth(1, widest);
        ListView1->setMinimumWidth(kIconColumnWidth + widest + 24);
    }
}

QList<NewsRow> NewsWindow::listRows() const
{
    QList<NewsRow> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        rows.append({item->data(0, IconRole).toInt(), item->text(1)});
    }
    return rows;
}

void NewsWindow::clearList()
{
    // Only the list is emptied; the tree and the kept records stay, so a later click fills the
    // list again.
    ListView1->clear();
}

void NewsWindow::TreeView1Click()
{
    // Updates stay off while the list is cleared and refilled, and are switched back on at the end
    // even when no node is current.
    ListView1->setUpdatesEnabled(false);
    if (const QTreeWidgetItem* selected = TreeView1->currentItem()) {
        // The node is described by texts alone: its own text, its parent's and its first child's,
        // plus its symbol index and whether it has a parent or children.
        ClickedNode node;
        node.text = selected->text(0);
        node.icon = selected->data(0, IconRole).toInt();
        if (const QTreeWidgetItem* parent = selected->parent()) {
            node.hasParent = true;
            node.parentText = parent->text(0);
        }
        if (selected->childCount() > 0) {
            node.hasChildren = true;
            node.firstChildText = selected->child(0)->text(0);
        }
        const ClickOutcome outcome = treeClickRows(node, m_records);
        if (outcome.clearList)
            ListView1->clear();
        addRows(outcome.rows);
    }
    // After every click the first row is selected and scrolled to, whether or not any rows were
    // added.
    if (QTreeWidgetItem* first = ListView1->topLevelItem(0)) {
        ListView1->setCurrentItem(first);
        ListView1->scrollToItem(first);
    }
    ListView1->setUpdatesEnabled(true);
}

void NewsWindow::AdvGroupBox1Click()
{
    // The height is the state, and exactly 20 means collapsed. Example: at 97 or 105 a click
    // collapses the legend to 20 and hides the symbols; at 20 it expands to 97.
    const bool expand = AdvGroupBox1->height() == kLegendCollapsed;
    AdvGroupBox1->setFixedHeight(expand ? kLegendExpanded : kLegendCollapsed);
    m_legendSymbols->setVisible(expand);
    m_legendToggle->setArrowType(expand ? Qt::UpArrow : Qt::DownArrow);
}

} // namespace novelet
