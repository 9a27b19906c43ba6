#include "browser/BareListItems.h"

namespace browser::details {

namespace {

struct Tag {
    QStringView name; // lower case not guaranteed; compare case-insensitively
    bool closing = false;
    qsizetype end = 0; // index just after the ">"
};

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The tag that starts at html[at] == '<'; an empty name for comments, "<"
// in text and anything else that is no element tag.
Tag tagAt(const QString& html, qsizetype at)
{
    Tag tag;
    qsizetype i = at + 1;
    if (i < html.size() && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < html.size() && isNameChar(html[i]))
        ++i;
    const qsizetype gt = html.indexOf(u'>', i);
    if (i == nameStart || gt < 0)
        return {};
    tag.name = QStringView(html).mid(nameStart, i - nameStart);
    tag.end = gt + 1;
    return tag;
}

bool is(const Tag& tag, QLatin1String name)
{
    return tag.name.compare(name, Qt::CaseInsensitive) == 0;
}

// Closing tags that end whatever list item is still open inside them.
bool endsContainer(const Tag& tag)
{
    return tag.closing
           && (is(tag, QLatin1String("td")) || is(tag, QLatin1String("th")) || is(tag, QLatin1String("tr"))
               || is(tag, QLatin1String("table")) || is(tag, QLatin1String("body"))
               || is(tag, QLatin1String("html")));
}

bool itemFollows(const QString& html, qsizetype from)
{
    while (from < html.size() && html[from].isSpace())
        ++from;
    if (from >= html.size() || html[from] != u'<')
        return false;
    const Tag next = tagAt(html, from);
    return !next.closing && is(next, QLatin1String("li"));
}

} // namespace

QString withListsAroundBareItems(const QString& html)
{
    QString out;
    out.reserve(html.size() + 64);
    int listDepth = 0; // <ul>/<ol> written by the page itself
    bool addedList = false; // a <ul> of ours is open
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const Tag tag = tagAt(html, at);
        if (tag.name.isEmpty())
            continue;
        out += QStringView(html).mid(copied, at - copied);
        copied = at;
        const bool list = is(tag, QLatin1String("ul")) || is(tag, QLatin1String("ol"));
        if (list && !tag.closing)
            ++listDepth;
        else if (list && listDepth > 0)
            --listDepth;

        if (addedList && endsContainer(tag)) {
            out += QLatin1String("</ul>");
            addedList = false;
        }
        if (!tag.closing && is(tag, QLatin1String("li")) && listDepth == 0 && !addedList) {
            out += QLatin1String("<ul>");
            addedList = true;
        }
        out += QStringView(html).mid(at, tag.end - at);
        copied = tag.end;
        if (addedList && tag.closing && is(tag, QLatin1String("li")) && !itemFollows(html, tag.end)) {
            out += QLatin1String("</ul>");
            addedList = false;
        }
        at = tag.end - 1;
    }
    out += QStringView(html).mid(copied);
    if (addedList)
        out += QLatin1String("</ul>");
    return out;
}

} // namespace browser::details
