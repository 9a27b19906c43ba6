/*
 * Adds and removes the list view's "<hi>" highlight around a row's name; an empty name leaves the
 * text unchanged.
 */
#include "zup/UpdateRow.h"

namespace zup {

QString markedText(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return text;
    QString marked = text;
    return marked.replace(name, QStringLiteral("<hi>") + name + QStringLiteral("</hi>"));
}

QString withoutMarkup(const QString& text)
{
    QString plain = text;
    return plain.remove(QStringLiteral("<hi>")).remove(QStringLiteral("</hi>"));
}

} // namespace zup
