#pragma once

#include "novelet/ChangeRecord.h"

#include <QList>
#include <QString>

// The rows of the news window's list and the rules that make them. Rows are
// plain values, so the rules run without a screen; the window shows them.
namespace novelet {

struct NewsRow {
    int icon = NoIcon; // picture index shown in the first column, NoIcon for none
    QString text; // the second column

    bool operator==(const NewsRow&) const = default;
};

// AddWrappedText: adds text in rows of at most width characters, cut at the
// second-to-last blank within the width; the first row carries the icon.
// A thanks name (with or without a leading "Danke an: ") adds the two
// thanks rows; an empty row ends the item.
//
// Where the width holds fewer than two blanks, the cut falls behind the one
// blank there is, else after width characters, so every row takes at least
// one character and a long word cannot stop the loop.
void AddWrappedText(QList<NewsRow>& list, QString text, QString thanks, int width, int icon);

// The list as the window opens with a change log: every item in file order.
QList<NewsRow> changeLogRows(const QList<ChangeRecord>& records);

// The list as the window opens without a change log in folder.
QList<NewsRow> missingChangeLogRows(const QString& folder);

// What TreeView1Click needs to know of the node clicked.
struct ClickedNode {
    QString text;
    int icon = NoIcon;
    bool hasParent = false;
    QString parentText;
    bool hasChildren = false;
    QString firstChildText;
};

struct ClickOutcome {
    bool clearList = true; // false: the rows are added behind the old ones
    QList<NewsRow> rows;
};

// TreeView1Click for the node clicked: a version node lists the items of
// that program and version, a program node all items of the program with
// their versions, any other node its own text (with the thanks of an item).
// The items come from records, the change log the window was opened with.
ClickOutcome treeClickRows(const ClickedNode& node, const QList<ChangeRecord>& records);

} // namespace novelet
