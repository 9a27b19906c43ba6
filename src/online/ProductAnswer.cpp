/*
 * Parses the product search's XML answer into a small element tree and reads values from it by
 * slash-separated paths. The constructor streams tokens into XmlElement nodes and keeps a stack of
 * the elements still open. value walks a path down from the root through child lookups. items,
 * hitList and detailValues build on these to give the hit list and the comparison column, with
 * k.A. wherever nothing was delivered.
 */
#include "online/ProductAnswer.h"

#include <QXmlStreamReader>

namespace online {

QString rowLabel(int row)
{
    // Built once, on the first call: 4 fixed labels, 8 actor labels and 4 more, 16 in all; value
    // gives an empty string for any other row.
    static const QStringList labels = [] {
        QStringList list = {QStringLiteral("Name"), QStringLiteral("Genre"), QStringLiteral("Jahr"),
                            QStringLiteral("Regie")};
        for (int actor = 1; actor <= 8; ++actor)
            list << QStringLiteral("Darsteller %1").arg(actor);
        list << QStringLiteral("Länge in Minuten") << QStringLiteral("Altersfreigabe nach JuschG")
             << QStringLiteral("Coverdatei") << QStringLiteral("Beschreibung");
        return list;
    }();
    return labels.value(row);
}

const XmlElement* XmlElement::child(const QString& childName, int index) const
{
    for (const auto& element : children) {
        // index counts down only on name matches. Example: for children A, B, A, the name A with
        // index 1 skips the first A, passes B and returns the second A.
        if (element->name == childName && index-- == 0)
            return element.get();
    }
    return nullptr;
}

ProductAnswer::ProductAnswer(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    // The stack of elements not yet closed, held as raw pointers into nodes that m_root's tree
    // owns.
    QList<XmlElement*> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        if (token == QXmlStreamReader::StartElement) {
            auto element = std::make_shared<XmlElement>();
            element->name = reader.name().toString();
            XmlElement* raw = element.get();
            if (open.isEmpty()) {
                if (m_root)
                    break; // a second top element is not XML
                m_root = element;
            } else {
                // Nested elements are appended to the innermost open element, so siblings keep
                // their document order.
                open.last()->children.append(element);
            }
            open.append(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            // Text is appended, so character data split into several tokens, or around child
            // elements, is joined into one string.
            open.last()->text += reader.text();
        }
    }
}

namespace {

// "Actor[3]" -> ("Actor", 3); a step without brackets has index 0.
std::pair<QString, int> pathStep(const QString& step)
{
    // Example: "Actor[x]" gives ("Actor", -1), which value turns into the fallback; "Actor[3" has
    // no closing bracket and is taken whole as a name with index 0.
    const qsizetype open = step.indexOf(QLatin1Char('['));
    if (open < 0 || !step.endsWith(QLatin1Char(']')))
        return {step, 0};
    bool ok = false;
    // size - open - 2 drops both brackets: for "Actor[3]" open is 5 and the size is 8, so one
    // character is taken from position 6.
    const int index = step.mid(open + 1, step.size() - open - 2).toInt(&ok);
    return {step.left(open), ok && index >= 0 ? index : -1};
}

QString leafText(const XmlElement* element, const QString& fallback)
{
    if (!element || !element->children.isEmpty())
        return fallback;
    return element->text;
}

} // namespace

QString ProductAnswer::value(const QString& path, const QString& fallback) const
{
    const QStringList steps = path.split(QLatin1Char('/'));
    const XmlElement* element = m_root.get();
    if (!element)
        return fallback;
    const auto [rootName, rootIndex] = pathStep(steps.first());
    // The first step must name the top element itself, and any index other than 0 there gives the
    // fallback because only one top element is kept.
    if (rootName != element->name || rootIndex != 0)
        return fallback;
    // The loop stops as soon as a lookup fails, and leafText then turns the null into the
    // fallback.
    for (qsizetype i = 1; i < steps.size() && element; ++i) {
        const auto [name, index] = pathStep(steps[i]);
        element = index < 0 ? nullptr : element->child(name, index);
    }
    return leafText(element, fallback);
}

QList<const XmlElement*> ProductAnswer::items() const
{
    QList<const XmlElement*> list;
    // Only the first "Items" child of the top element is looked at.
    const XmlElement* itemsElement = m_root ? m_root->child(QStringLiteral("Items")) : nullptr;
    if (!itemsElement)
        return list;
    for (const auto& element : itemsElement->children) {
        if (element->name == QLatin1String("Item"))
            list << element.get();
    }
    return list;
}

QString childValue(const XmlElement* element, const QString& name)
{
    return leafText(element ? element->child(name) : nullptr, NotDelivered);
}

QList<Hit> hitList(const ProductAnswer& answer)
{
    QList<Hit> hits;
    for (const XmlElement* item : answer.items()) {
        // A hit without a title or an item number could be neither shown
        // nor looked up (an answer cut off inside an Item ends like that).
        const XmlElement* attributes = item->child(QStringLiteral("ItemAttributes"));
        if (!attributes || !attributes->child(QStringLiteral("Title"))
            || !item->child(QStringLiteral("ASIN")))
            continue;
        hits.append(
            {childValue(attributes, QStringLiteral("Title")), childValue(item, QStringLiteral("ASIN"))});
    }
    return hits;
}

OnlineColumn detailValues(const ProductAnswer& answer)
{
    const QString item = QStringLiteral("ItemSearchResponse/Items/Item/");
    const QString attributes = item + QStringLiteral("ItemAttributes/");
    OnlineColumn column;
    // Rows that no path fills, such as Genre, keep k.A.
    column.fill(NotDelivered);
    column[RowName] = answer.value(attributes + QStringLiteral("Title"));
    // Example: a release date "2004-05-12" keeps only "2004".
    column[RowJahr] = cutAtDash(answer.value(attributes + QStringLiteral("TheatricalReleaseDate")));
    column[RowRegie] = answer.value(attributes + QStringLiteral("Director"));
    for (int actor = 0; actor < 8; ++actor)
        column[RowFirstActor + actor] = answer.value(attributes + QStringLiteral("Actor[%1]").arg(actor));
    column[RowLaenge] = answer.value(attributes + QStringLiteral("RunningTime"));
    // Example: "FSK 12" becomes "12"; a missing rating gives k.A., which has no digits and so
    // becomes "0".
    column[RowFsk] = OnlyValue(answer.value(attributes + QStringLiteral("AudienceRating")));
    column[RowCover] = answer.value(item + QStringLiteral("LargeImage/URL"));
    column[RowBeschreibung] = answer.value(item + QStringLiteral("EditorialReviews/EditorialReview/Content"));
    return column;
}

std::optional<OnlineColumn> detailColumn(const ProductAnswer& answer)
{
    // Without an Item every path would give k.A., so nullopt lets the caller tell an empty answer
    // apart from a real column.
    if (answer.items().isEmpty())
        return std::nullopt;
    return detailValues(answer);
}

QString OnlyValue(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString cutAtDash(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    // A text with no dash comes back unchanged; one that starts with a dash comes back empty.
    return dash < 0 ? text : text.left(dash);
}

} // namespace online
