#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

// The XML answer of the product search: the hit list and the details of
// the first hit, read by element paths.
namespace online {

// "k.A.": the service did not deliver the value.
inline const QString NotDelivered = QStringLiteral("k.A.");

// The rows of the comparison table, in order.
constexpr int ComparisonRowCount = 16;
enum ComparisonRow {
    RowName = 0,
    RowGenre = 1,
    RowJahr = 2,
    RowRegie = 3,
    RowFirstActor = 4, // .. RowFirstActor + 7
    RowLaenge = 12,
    RowFsk = 13,
    RowCover = 14,
    RowBeschreibung = 15,
};
// "Name", "Genre", "Jahr", "Regie", "Darsteller 1".."Darsteller 8",
// "Länge in Minuten", "Altersfreigabe nach JuschG", "Coverdatei",
// "Beschreibung".
QString rowLabel(int row);

// An element of the answer with its children; the tree holds what the
// reader read before the first error, so a cut-off answer still yields the
// hits it delivered whole.
struct XmlElement {
    QString name; // local name, without a namespace prefix
    QString text; // the character data directly inside it
    QList<std::shared_ptr<XmlElement>> children;

    const XmlElement* child(const QString& childName, int index = 0) const;
};

class ProductAnswer {
public:
    explicit ProductAnswer(const QByteArray& xml);

    // The document's top element, or nullptr when the answer has none.
    const XmlElement* root() const { return m_root.get(); }

    // Slash-separated path from the top element's name down; "Name[k]" is
    // the (k+1)-th sibling of that name. A missing element, or one that has
    // child elements, gives fallback; else its text (possibly empty).
    QString value(const QString& path, const QString& fallback = NotDelivered) const;

    // The "Item" children of the top element's "Items", in answer order.
    QList<const XmlElement*> items() const;

private:
    std::shared_ptr<XmlElement> m_root;
};

// The text of an element's child as the path lookup gives it.
QString childValue(const XmlElement* element, const QString& name);

struct Hit {
    QString title; // ItemAttributes/Title
    QString itemNumber; // ASIN
};
// One hit per "Item" with a title and an item number, in answer order.
QList<Hit> hitList(const ProductAnswer& answer);

// The online column of the comparison table: "k.A." in row 1, the path
// values of the first "Item" with their clean-ups in the others; nullopt
// when the answer has no "Items" or no "Item".
using OnlineColumn = std::array<QString, ComparisonRowCount>;
std::optional<OnlineColumn> detailColumn(const ProductAnswer& answer);
// The column as path lookups alone give it, whatever the answer holds.
OnlineColumn detailValues(const ProductAnswer& answer);

// Digits only, "0" when none remain.
QString OnlyValue(const QString& text);
// Everything from the first "-" on removed.
QString cutAtDash(const QString& text);

} // namespace online
