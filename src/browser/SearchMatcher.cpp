/*
 * Folds the request text into a pattern once, then tests field texts or whole records against it,
 * folding each text the same way unless exact case is set.
 */
#include "browser/SearchMatcher.h"

namespace browser::search {

SearchMatcher::SearchMatcher(const SearchRequest& request)
    : m_pattern(request.exactCase ? request.text : upperAtoZ(request.text))
    , m_field(request.fieldIndex)
    , m_exactCase(request.exactCase)
{
    if (request.kind == NumberKind)
        m_pattern.remove(u' ');
}

bool SearchMatcher::matches(const QString& fieldText) const
{
    const QString text = m_exactCase ? fieldText : upperAtoZ(fieldText);
    // An empty pattern occurs nowhere; it can only equal an empty text.
    if (m_pattern.isEmpty())
        return text.isEmpty();
    return text.contains(m_pattern, Qt::CaseSensitive);
}

bool SearchMatcher::matches(const store::FilmRecord& record, const DescriptionText& description) const
{
    // A request with field -1 matches no record.
    if (!isField(m_field))
        return false;
    return matches(fieldText(record, m_field, description));
}

} // namespace browser::search
