/*
 * Collects distinct field values from records into lists that compare upper-cased. Stored bytes
 * pass through a byte set first, so each distinct byte string is decoded only once.
 */
#include "browser/ValueLists.h"

#include "platform/Win1252.h"

namespace browser {

bool ValueList::add(const QString& value)
{
    // Checked first so a value met before exactly needs no upper-casing; "drama" after "Drama" is
    // recorded here yet refused below.
    if (!m_met.insert(value).second)
        return false;
    if (!m_keys.insert(value.toUpper()).second)
        return false;
    m_values.append(value);
    return true;
}

void ValueList::addStored(QByteArrayView stored)
{
    if (m_stored.insert(stored))
        add(platform::cp1252::toUnicode(stored));
}

bool ValueList::contains(const QString& value) const
{
    return m_keys.count(value.toUpper()) > 0;
}

void ValueLists::collect(const store::FilmRecord& record, const char* stored)
{
    using store::Text;
    // The header record contributes no values.
    if (record.Nr == store::HeaderNr)
        return;
    const auto addIfSet = [stored](ValueList& list, Text text) {
        const QByteArrayView value = store::storedText(stored, text);
        if (!value.isEmpty())
            list.addStored(value);
    };
    addIfSet(genres, Text::Genre);
    addIfSet(formats, Text::Format);
    addIfSet(sources, Text::Quelle);
    addIfSet(origins, Text::Herkunft);
    // Unlike addIfSet, an empty GetOutTo of a lent entry is added as well.
    if (record.GetOut)
        borrowers.addStored(store::storedText(stored, Text::GetOutTo));
    addIfSet(allBorrowers, Text::GetOutTo);
}

} // namespace browser
