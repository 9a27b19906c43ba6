#include "browser/ValueLists.h"

namespace browser {

bool ValueList::add(const QString& value)
{
    if (!m_met.insert(value).second)
        return false;
    if (!m_keys.insert(value.toUpper()).second)
        return false;
    m_values.append(value);
    return true;
}

bool ValueList::contains(const QString& value) const
{
    return m_keys.count(value.toUpper()) > 0;
}

void ValueLists::collect(const store::FilmRecord& record)
{
    if (record.Nr == store::HeaderNr)
        return;
    if (!record.Genre.isEmpty())
        genres.add(record.Genre);
    if (!record.Format.isEmpty())
        formats.add(record.Format);
    if (!record.Quelle.isEmpty())
        sources.add(record.Quelle);
    if (!record.Herkunft.isEmpty())
        origins.add(record.Herkunft);
    if (record.GetOut)
        borrowers.add(record.GetOutTo);
    if (!record.GetOutTo.isEmpty())
        allBorrowers.add(record.GetOutTo);
}

} // namespace browser
