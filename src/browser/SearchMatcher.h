#pragma once

#include "browser/SearchFields.h"

#include <QString>

namespace browser::search {

// What one search asks for: the text as typed, the item of `Suchfeld`
// (-1 when its text was typed over and no item is selected), the kind of
// that item and the "Schreibweise genau beachten" box.
struct SearchRequest {
    QString text;
    int fieldIndex = DefaultField;
    int kind = TextKind;
    bool exactCase = false;
};

// Decides whether a field text matches the search text. Without exact case
// both sides are upper-cased (a to z only); in a number field the blanks
// of the search text are dropped, so "1 2" looks for "12".
class SearchMatcher {
public:
    explicit SearchMatcher(const SearchRequest& request);

    // The pattern occurs in the field text, or both are equal (so a search
    // text reduced to nothing finds only empty field texts).
    bool matches(const QString& fieldText) const;
    bool matches(const store::FilmRecord& record, const DescriptionText& description) const;

    const QString& pattern() const { return m_pattern; }
    int fieldIndex() const { return m_field; }
    bool exactCase() const { return m_exactCase; }

private:
    QString m_pattern;
    int m_field;
    bool m_exactCase;
};

} // namespace browser::search
