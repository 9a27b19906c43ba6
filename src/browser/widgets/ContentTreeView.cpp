#include "browser/widgets/ContentTreeView.h"

#include "browser/widgets/BrowserIcons.h"

namespace browser {

ContentTreeView::ContentTreeView(QWidget* parent) : QTreeWidget(parent)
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
    clear();
    QList<QTreeWidgetItem*> topLevel;
    topLevel.reserve(qsizetype(tree.nodes.size()));
    for (const TreeNode& node : tree.nodes) {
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

} // namespace browser
