#include "editing/widgets/OleDateEdit.h"

#include "editing/EntryEditing.h"
#include "platform/OleDate.h"

namespace editing {

OleDateEdit::OleDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(QDate(100, 1, 1));
}

void OleDateEdit::setOleValue(double value)
{
    m_held = value;
    const QDateTime dateTime = platform::fromOleDate(value);
    if (dateTime.isValid())
        setDate(dateTime.date());
    m_shownForHeld = date();
}

double OleDateEdit::oleValue() const
{
    // A damaged value that cannot be shown stays as it is until the user
    // picks a date.
    if (date() == m_shownForHeld)
        return m_held;
    return withPickedDate(date(), m_held);
}

} // namespace editing
