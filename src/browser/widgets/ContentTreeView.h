#pragma once

#include "browser/ContentTree.h"

#include <QTreeWidget>

namespace browser {

// The content tree `InhaltTree`: read-only, no tool tips, indent 27,
// images from the picture list.
class ContentTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ContentTreeView(QWidget* parent = nullptr);

    // Replaces every node with the tree's data.
    void showTree(const ContentTree& tree);
    QTreeWidgetItem* firstNode() const { return topLevelItem(0); }
    // The width at which the top-level nodes of this tree show their
    // names in full, scroll bar included.
    int widthForNodes(const ContentTree& tree) const;
};

} // namespace browser
