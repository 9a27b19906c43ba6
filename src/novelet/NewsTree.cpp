#include "novelet/NewsTree.h"

#include <algorithm>

namespace novelet {

namespace {

// Inserts behind the nodes of equal text, so equal items keep file order.
NewsNode& insertSorted(QList<NewsNode>& nodes, NewsNode node)
{
    const auto at =
        std::upper_bound(nodes.begin(), nodes.end(), node.text,
                         [](const QString& text, const NewsNode& n) { return nodeTextLess(text, n.text); });
    return *nodes.insert(at, std::move(node));
}

NewsNode& childWithText(QList<NewsNode>& nodes, const QString& text, int icon)
{
    for (NewsNode& n : nodes) {
        if (n.text == text)
            return n;
    }
    return insertSorted(nodes, {text, icon, {}});
}

} // namespace

bool nodeTextLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QList<NewsNode> buildNewsTree(const QList<ChangeRecord>& records)
{
    QList<NewsNode> roots;
    for (const ChangeRecord& r : records) {
        // Version nodes belong to one program: the same version text under
        // two programs makes two nodes.
        NewsNode& program = childWithText(roots, r.Programm, IconAnwendung);
        NewsNode& version = childWithText(program.children, r.ChangeVersion, IconVersion);
        NewsNode& item = insertSorted(version.children, {r.Text, r.Art, {}});
        if (!r.Danke.isEmpty())
            item.children.append({(QStringLiteral("Danke an: ") + r.Danke).left(40), IconDanksagung, {}});
    }
    return roots;
}

} // namespace novelet
