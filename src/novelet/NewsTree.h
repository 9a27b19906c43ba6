#pragma once

#include "novelet/ChangeRecord.h"

#include <QList>
#include <QString>

namespace novelet {

// One node of the news window's tree: a program (icon 6), a version of it
// (icon 7), a change item (its kind's icon) or the thanks of an item (8).
struct NewsNode {
    QString text;
    int icon = NoIcon;
    QList<NewsNode> children;

    bool operator==(const NewsNode&) const = default;
};

// Whether a node with text a goes before one with text b: by text, letters
// compared without regard to case first, so "fimbrel-cli" sits between
// "Fimbrel" and "Novelet", and versions as text ("1.0.10.0" before
// "1.0.9.0").
bool nodeTextLess(const QString& a, const QString& b);

// The tree of a change log, kept sorted by node text at every level:
// programs, under each its versions, under each version its items, under an
// item with a thanks name the node "Danke an: " + name.
QList<NewsNode> buildNewsTree(const QList<ChangeRecord>& records);

} // namespace novelet
