/*
 * Parses the update list text into sections of key/value lines and takes single list values apart.
 * parse decodes the bytes, walks the lines while keeping a pointer to the section being filled,
 * and detects repeated names through section(). parseOffer splits one value into address, version,
 * file name and checksum, and isAcceptableFileName vets that name.
 */
#include "zup/UpdateList.h"

#include "platform/Win1252.h"

#include <QStringDecoder>
#include <QStringList>

namespace zup {

namespace {

QString decodeText(const QByteArray& bytes)
{
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    // A single invalid sequence anywhere makes the whole text fall back, not just the faulty part.
    return utf8.hasError() ? platform::cp1252::toUnicode(text) : decoded;
}

bool isHexDigits(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

} // namespace

UpdateList UpdateList::parse(const QByteArray& text)
{
    UpdateList list;
    UpdateListSection* current = nullptr;
    const QStringList lines = decodeText(text).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        // trimmed() also removes a "\r" left by CRLF line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // A "[" line without "]" is skipped but leaves the current section open, so the lines
            // that follow still join it; text after the first "]" is ignored.
            if (end < 0)
                continue;
            const QString name = line.mid(1, end - 1).trimmed();
            if (list.section(name)) {
                current = nullptr; // a repeated section is never read
            } else {
                list.m_sections.append({name, {}});
                // The pointer into m_sections is replaced right after every append, and appends
                // happen only here, so it never outlives a reallocation.
                current = &list.m_sections.last();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before any section, lines without "=" and lines starting with "=" (an empty key)
        // are dropped.
        if (!current || equals <= 0)
            continue;
        current->lines.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return list;
}

const UpdateListSection* UpdateList::section(const QString& name) const
{
    for (const UpdateListSection& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

QList<UpdateListLine> UpdateList::lines(const QString& sectionName) const
{
    const UpdateListSection* found = section(sectionName);
    return found ? found->lines : QList<UpdateListLine>();
}

UpdateOffer parseOffer(const QString& value)
{
    UpdateOffer offer;
    const QStringList fields = value.split(QLatin1Char(','));
    offer.address = fields.value(0);
    offer.version = fields.value(1);
    // The name comes from the whole value, so no "/" may follow the address.
    offer.fileName = value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
    // Cuts "app.bin,1.2.3,..." down to "app.bin"; with no "," indexOf is -1 and left(-1) keeps the
    // whole remainder.
    offer.fileName = offer.fileName.left(offer.fileName.indexOf(QLatin1Char(',')));
    // Only the first field starting with "sha256=" (any case) counts: the loop stops there even
    // when its digits are not 64 hex characters, leaving sha256 empty.
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const QString field = fields.at(i).trimmed();
        if (!field.startsWith(QLatin1String("sha256="), Qt::CaseInsensitive))
            continue;
        const QString digits = field.mid(7);
        if (digits.size() == 64 && isHexDigits(digits))
            offer.sha256 = digits.toLower();
        break;
    }
    return offer;
}

bool isAcceptableFileName(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    for (const QChar c : fileName) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace zup
