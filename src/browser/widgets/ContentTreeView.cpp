/*
 * Fills and measures the content tree. showTree rebuilds a two-level item tree from ContentTree
 * data, taking each item's icon from pictureIcon. widthForNodes works out how wide the view must
 * be for the top-level names.
 */
#include "browser/widgets/ContentTreeView.h"

#include "browser/widgets/BrowserIcons.h"

#include <QFontMetrics>
#include <QStyle>

namespace browser {

ContentTreeView::ContentTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("InhaltTree"));
    setColumnCount(1);
    setHeaderHidden(true);
    setIndentation(27);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Thousands of actors under one node: equal heights spare the view
    // from measuring every item.
    setUniformRowHeights(true);
}

void ContentTreeView::showTree(const ContentTree& tree)
{
    // All old items go first, so empty data leaves the tree empty.
    clear();
    QList<QTreeWidgetItem*> topLevel;
    topLevel.reserve(qsizetype(tree.nodes.size()));
    for (const TreeNode& node : tree.nodes) {
        // Items are built without a parent and added in bulk: each node's children at once, then
        // all top-level nodes at the end.
        auto* item = new QTreeWidgetItem(QStringList{node.text});
        item->setIcon(0, pictureIcon(node.image));
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(node.children.size()));
        for (const TreeItem& child : node.children) {
            auto* childItem = new QTreeWidgetItem(QStringList{child.text});
            childItem->setIcon(0, pictureIcon(child.image));
            children.append(childItem);
        }
        item->addChildren(children);
        topLevel.append(item);
    }
    addTopLevelItems(topLevel);
}

// Only the top-level names are measured; child names do not count towards the width.
int ContentTreeView::widthForNodes(const ContentTree& tree) const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TreeNode& node : tree.nodes)
        widest = qMax(widest, metrics.horizontalAdvance(node.text));
    // Uses the view's own icon size when one is set, otherwise the style's small icon size.
    const int icon =
        iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Margins around the icon and the text, as an item of the view has them.
    const int margins = 4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // Adds up the indent, the icon, the margins, the widest name, both frame sides and a vertical
    // scroll bar, which is counted whether or not one shows.
    return indentation() + icon + margins + widest + 2 * frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

} // namespace browser
