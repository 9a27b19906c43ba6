/*
 * Turns film entries into JSON or CSV export text. recordFields builds the column list: each
 * ExportField pairs a name with a function that reads its value from an entry, with dates shaped
 * by dateValue in the chosen style. makeExportWriter picks a writer over that list, and the caller
 * calls begin once, add for each entry, then end. Writers keep a reference to the field list, so
 * the list must outlive them.
 */
#include "cli/EntryExport.h"

#include "platform/OleDate.h"

#include <QStringList>
#include <cmath>

namespace cli {

namespace {

// Raw style keeps the OLE number as a double, but NaN or infinity becomes null. Other styles give
// text, and a date that converts to an invalid time also becomes null.
QVariant dateValue(double ole, DateStyle style)
{
    if (style == DateStyle::Raw)
        return std::isfinite(ole) ? QVariant(ole) : QVariant();
    const QDateTime when = platform::fromOleDate(ole);
    if (!when.isValid())
        return QVariant();
    // Milliseconds appear only when nonzero: a whole-second stamp reads "2001-02-03T04:05:06", and
    // one with 250 ms ends in ".250".
    const QString format = when.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    return when.toString(format);
}

QString numberText(const QVariant& value)
{
    // Doubles use the shortest text that reads back to the same value, so 0.1 prints as "0.1".
    // Every other type goes through QVariant::toString.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// Escapes one UTF-16 unit at a time. Quote, backslash, LF, CR and tab get their short escapes, and
// other characters are appended as UTF-8.
QByteArray jsonString(const QString& text)
{
    QByteArray out = "\"";
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            else
                out += QString(c).toUtf8();
        }
    }
    return out + '"';
}

// A null QVariant gives null and booleans give bare true or false. Int, LongLong and Double are
// written unquoted through numberText, string lists become arrays of strings, and any other type
// is quoted as text.
QByteArray jsonValue(const QVariant& value)
{
    if (!value.isValid())
        return "null";
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return numberText(value).toUtf8();
    case QMetaType::QStringList: {
        QByteArrayList items;
        for (const QString& item : value.toStringList())
            items.append(jsonString(item));
        return '[' + items.join(", ") + ']';
    }
    default:
        return jsonString(value.toString());
    }
}

// Writes one array with each entry as an object on its own line, with keys in field order.
class JsonWriter : public ExportWriter {
public:
    JsonWriter(QIODevice& out, const QList<ExportField>& fields) : m_out(out), m_fields(fields) {}
    void begin() override { m_out.write("["); }
    void add(const ExportEntry& entry) override
    {
        // m_first decides whether a comma goes before the object.
        QByteArray text = m_first ? "\n  {" : ",\n  {";
        m_first = false;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            text += (i ? ", " : "") + jsonString(m_fields[i].name) + ": "
                  + jsonValue(m_fields[i].value(entry));
        }
        m_out.write(text + '}');
    }
    // With no entries added, m_first is still set and the output is "[]\n". Otherwise the closing
    // bracket goes on its own line.
    void end() override { m_out.write(m_first ? "]\n" : "\n]\n"); }

private:
    QIODevice& m_out;
    // The writer holds a reference, not a copy, so the list passed to the constructor must stay
    // alive until end.
    const QList<ExportField>& m_fields;
    bool m_first = true;
};

// RFC 4180: comma separated, CRLF line ends, quotes where needed.
QByteArray csvCell(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A cell is quoted only if it holds a comma, quote, CR or LF, and inner quotes are doubled.
    // For example, say "hi" becomes "say ""hi""" wrapped in quotes.
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

// A null value gives an empty cell and booleans give true or false. Everything else is printed
// through numberText.
QString csvText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return numberText(value);
}

// A field whose listSize is 0 fills one column. A list field is spread over listSize columns named
// with the suffixes 1 to listSize, so a listSize of 3 on "Darsteller" gives Darsteller1,
// Darsteller2 and Darsteller3.
class CsvWriter : public ExportWriter {
public:
    CsvWriter(QIODevice& out, const QList<ExportField>& fields) : m_out(out), m_fields(fields) {}
    void begin() override
    {
        QByteArrayList cells;
        for (const ExportField& field : m_fields) {
            if (field.listSize == 0)
                cells.append(csvCell(field.name));
            for (int k = 1; k <= field.listSize; ++k)
                cells.append(csvCell(field.name + QString::number(k)));
        }
        m_out.write(cells.join(',') + "\r\n");
    }
    void add(const ExportEntry& entry) override
    {
        QByteArrayList cells;
        for (const ExportField& field : m_fields) {
            const QVariant value = field.value(entry);
            if (field.listSize == 0) {
                cells.append(csvCell(csvText(value)));
                continue;
            }
            // items.value(k) returns an empty string past the end of the list, so short lists pad
            // with empty cells. Items beyond listSize are dropped, which keeps every row as wide
            // as the header.
            const QStringList items = value.toStringList();
            for (int k = 0; k < field.listSize; ++k)
                cells.append(csvCell(items.value(k)));
        }
        m_out.write(cells.join(',') + "\r\n");
    }
    void end() override {}

private:
    QIODevice& m_out;
    const QList<ExportField>& m_fields;
};

} // namespace

// The order of this list is the column order, and both CSV header and rows follow it. Only
// Darsteller carries a listSize, store::ActorSlots.
QList<ExportField> recordFields(DateStyle dates)
{
    using E = const ExportEntry&;
    // Binds the date style and a pointer to a double member, giving a reader that passes the
    // stored value through dateValue.
    auto date = [dates](double store::FilmRecord::*member) {
        return [dates, member](E e) { return dateValue(e.film.*member, dates); };
    };
    // Generic over the member's type, so one helper wraps integers, booleans and strings alike
    // into a QVariant.
    auto value = [](auto store::FilmRecord::*member) {
        return [member](E e) { return QVariant(e.film.*member); };
    };
    return {
        {QStringLiteral("Index"), [](E e) { return QVariant(e.index); }},
        {QStringLiteral("OnlineAbgleich"), date(&store::FilmRecord::OnlineAbgleich)},
        {QStringLiteral("LastView"), date(&store::FilmRecord::LastView)},
        {QStringLiteral("TotalView"), value(&store::FilmRecord::TotalView)},
        {QStringLiteral("LastEdit"), date(&store::FilmRecord::LastEdit)},
        {QStringLiteral("Name"), value(&store::FilmRecord::Name)},
        {QStringLiteral("Nr"), value(&store::FilmRecord::Nr)},
        {QStringLiteral("Genre"), value(&store::FilmRecord::Genre)},
        {QStringLiteral("GetOut"), value(&store::FilmRecord::GetOut)},
        {QStringLiteral("GetOutTo"), value(&store::FilmRecord::GetOutTo)},
        {QStringLiteral("GetOutAt"), date(&store::FilmRecord::GetOutAt)},
        {QStringLiteral("ErrorCount"), value(&store::FilmRecord::ErrorCount)},
        {QStringLiteral("Format"), value(&store::FilmRecord::Format)},
        {QStringLiteral("Stereo"), value(&store::FilmRecord::Stereo)},
        {QStringLiteral("Dolby"), value(&store::FilmRecord::Dolby)},
        {QStringLiteral("Audio"), value(&store::FilmRecord::Audio)},
        {QStringLiteral("Subtitles"), value(&store::FilmRecord::Subtitles)},
        {QStringLiteral("Jahr"), value(&store::FilmRecord::Jahr)},
        {QStringLiteral("Darsteller"),
         [](E e) { return QVariant(QStringList(e.film.Darsteller.begin(), e.film.Darsteller.end())); },
         store::ActorSlots},
        {QStringLiteral("Regisseur"), value(&store::FilmRecord::Regisseur)},
        {QStringLiteral("Filmlaenge"), value(&store::FilmRecord::Filmlaenge)},
        {QStringLiteral("Imagename"), value(&store::FilmRecord::Imagename)},
        {QStringLiteral("Fsk"), value(&store::FilmRecord::Fsk)},
        {QStringLiteral("ErrorDesc"), value(&store::FilmRecord::ErrorDesc)},
        {QStringLiteral("DiscCount"), value(&store::FilmRecord::DiscCount)},
        {QStringLiteral("Note"), value(&store::FilmRecord::Note)},
        {QStringLiteral("InUse"), value(&store::FilmRecord::InUse)},
        {QStringLiteral("Reserve"), value(&store::FilmRecord::Reserve)},
        {QStringLiteral("Herkunft"), value(&store::FilmRecord::Herkunft)},
        {QStringLiteral("Quelle"), value(&store::FilmRecord::Quelle)},
        {QStringLiteral("DescFile"), value(&store::FilmRecord::DescFile)},
    };
}

// Any format other than Csv gets the JSON writer.
std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format, QIODevice& out,
                                               const QList<ExportField>& fields)
{
    if (format == ExportFormat::Csv)
        return std::make_unique<CsvWriter>(out, fields);
    return std::make_unique<JsonWriter>(out, fields);
}

} // namespace cli
