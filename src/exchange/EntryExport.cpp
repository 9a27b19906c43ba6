/*
 * Turns entries into JSON or CSV through a list of ExportField columns, each a name plus a
 * function that reads one value from an ExportEntry. makeExportWriter picks the writer, and a
 * caller then calls begin once, add for each entry and end once. JsonWriter writes an array with
 * one object per line. CsvWriter writes a header row and one CRLF-ended row per entry, spreading
 * each list field over listSize columns. recordFields builds the record's own fields, with dates
 * as ISO text or the raw OLE number, and descriptionField reads the description side file and
 * passes read problems to an optional sink.
 */
#include "exchange/EntryExport.h"

#include "richtext/DescriptionFiles.h"
#include "store/SideFiles.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace exchange {

namespace {

// The stored date-time is local wall time; it is written as it stands, so no
// time-zone rule (a daylight-saving gap) can move it.
QVariant dateValue(double ole, DateStyle style)
{
    // Raw hands back the stored number unchanged and turns only NaN or infinity into no value.
    if (style == DateStyle::Raw)
        return std::isfinite(ole) ? QVariant(ole) : QVariant();
    // 1 January 100 to 31 December 9999, the range of OLE dates; anything
    // else comes from a damaged record.
    if (!std::isfinite(ole) || ole < -657434.0 || ole >= 2958466.0)
        return QVariant();
    // The magnitude is split into whole days and milliseconds of the day, so the time of day
    // counts forward from midnight even for a negative number. For example 1.5 gives totalMs
    // 129600000, which is 1 day (31 Dec 1899) at 12:00:00, and -1.25 gives 108000000, which is day
    // -1 (29 Dec 1899) at 06:00:00.
    constexpr qint64 msPerDay = 86400000;
    // Rounding to whole milliseconds can reach a full day (0.9999999999 rounds to 86400000); the
    // division below then carries it into the next date at 00:00:00.
    const qint64 totalMs = std::llround(std::fabs(ole) * double(msPerDay));
    const QDate date = QDate(1899, 12, 30).addDays(ole < 0 ? -(totalMs / msPerDay) : totalMs / msPerDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(totalMs % msPerDay));
    // Milliseconds are written only when nonzero, so a time of 12:00:00.000 comes out as
    // "12:00:00".
    return date.toString(Qt::ISODate) + QLatin1Char('T')
           + time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// Doubles get the shortest digits that read back to the same value, so 0.1 is written "0.1" and
// not with 17 digits; every other type uses QVariant's own text.
QString numberText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// Escapes the quote, the backslash and control characters; every other character, non-ASCII
// included, passes through and ends up as UTF-8.
QByteArray jsonString(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    return escaped.toUtf8();
}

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
    // A string list becomes a JSON array of strings, for example ["A", "B"].
    case QMetaType::QStringList: {
        QByteArrayList items;
        for (const QString& item : value.toStringList())
            items.append(jsonString(item));
        return '[' + items.join(", ") + ']';
    }
    // Every other type, QString included, is written as a quoted string of its toString text.
    default:
        return jsonString(value.toString());
    }
}

// Holds the open/closed state of the array across calls: begin opens it, each add appends one
// object on its own indented line, and end closes it.
class JsonWriter : public ExportWriter {
public:
    JsonWriter(QIODevice& out, const QList<ExportField>& fields)
        : m_out(out)
        , m_fields(fields)
    {
        // Each key is built once with its leading ", " (except the first), so add only
        // concatenates the keys and values.
        for (qsizetype i = 0; i < fields.size(); ++i)
            m_keys.append((i ? ", " : "") + jsonString(fields[i].name) + ": ");
    }
    void begin() override { m_out.write("["); }
    void add(const ExportEntry& entry) override
    {
        m_line.clear();
        // The separator goes before each object but the first, so no trailing comma is ever
        // written.
        m_line += m_first ? "\n  {" : ",\n  {";
        m_first = false;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            m_line += m_keys[i];
            m_line += jsonValue(m_fields[i].value(entry));
        }
        m_line += '}';
        m_out.write(m_line);
    }
    // With no entries added the output is "[]" on a single line.
    void end() override { m_out.write(m_first ? "]\n" : "\n]\n"); }

private:
    QIODevice& m_out;
    const QList<ExportField> m_fields; // a shared copy: callers may pass a temporary list
    QByteArrayList m_keys; // '"Name": ' and so on, made once
    QByteArray m_line; // reused, so its capacity is allocated once
    bool m_first = true;
};

// RFC 4180: comma separated, CRLF line ends, quotes where needed.
QByteArray csvCell(const QString& text)
{
    // Quoting applies only when the cell holds a comma, a quote or a line break, with inner quotes
    // doubled: a"b is written "a""b".
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

// No value gives an empty cell, and a bool is written as true or false; everything else goes
// through numberText.
QString csvText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return numberText(value);
}

// The header row comes from begin, so the column count is fixed by the fields and each add writes
// exactly as many cells.
class CsvWriter : public ExportWriter {
public:
    CsvWriter(QIODevice& out, const QList<ExportField>& fields)
        : m_out(out)
        , m_fields(fields)
    {
    }
    void begin() override
    {
        QByteArrayList cells;
        for (const ExportField& field : m_fields) {
            // A plain field gives one header cell, and a list field gives listSize numbered cells:
            // Darsteller1, Darsteller2, and so on.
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
            // A list always fills exactly listSize cells: missing items become empty cells, and
            // items past listSize are dropped.
            const QStringList items = value.toStringList();
            for (int k = 0; k < field.listSize; ++k)
                cells.append(csvCell(items.value(k)));
        }
        m_out.write(cells.join(',') + "\r\n");
    }
    // Every row is finished by add, so nothing is left to write here.
    void end() override { }

private:
    QIODevice& m_out;
    const QList<ExportField> m_fields; // a shared copy: callers may pass a temporary list
};

} // namespace

// The lambda captures style and problems by value, so the returned field stays usable after this
// call returns.
ExportField descriptionField(DescriptionStyle style, const ProblemSink& problems)
{
    return {QStringLiteral("Beschreibung"), [style, problems](const ExportEntry& entry) -> QVariant {
                // An unsafe or empty name gives no path, hence no description.
                const QString path = store::sideFilePath(entry.imageFolder, entry.film.DescFile);
                if (path.isEmpty())
                    return QString();
                QString problem;
                const QString text = style == DescriptionStyle::Html
                                         ? richtext::descriptionHtml(path, &problem)
                                         : richtext::descriptionPlainText(path, &problem);
                // The problem goes to the sink only when one was given; the text, possibly empty,
                // is returned either way.
                if (!problem.isEmpty() && problems)
                    problems(path, problem);
                return text;
            }};
}

// The three helpers below turn a pointer to a record member into a value function, so each column
// is declared in one line.
QList<ExportField> recordFields(DateStyle dates)
{
    using E = const ExportEntry&;
    // A date column passes the stored double through dateValue with the chosen style.
    auto date = [dates](double store::FilmRecord::*member) {
        return [dates, member](E e) { return dateValue(e.film.*member, dates); };
    };
    // The generic accessor wraps the member in a QVariant of its own type, such as int or QString.
    auto value = [](auto store::FilmRecord::*member) {
        return [member](E e) { return QVariant(e.film.*member); };
    };
    // The stored byte of a flag: exported as true or false, a damaged byte
    // as true, as the lending rules read it.
    auto flag = [](store::RecordBool store::FilmRecord::*member) {
        // Compared with 0, so any nonzero byte reads as true.
        return [member](E e) { return QVariant(e.film.*member != 0); };
    };
    // "Darsteller" is the one list field and spreads over store::ActorSlots CSV columns.
    return {
        {QStringLiteral("Index"), [](E e) { return QVariant(e.index); }},
        {QStringLiteral("OnlineAbgleich"), date(&store::FilmRecord::OnlineAbgleich)},
        {QStringLiteral("LastView"), date(&store::FilmRecord::LastView)},
        {QStringLiteral("TotalView"), value(&store::FilmRecord::TotalView)},
        {QStringLiteral("LastEdit"), date(&store::FilmRecord::LastEdit)},
        {QStringLiteral("Name"), value(&store::FilmRecord::Name)},
        {QStringLiteral("Nr"), value(&store::FilmRecord::Nr)},
        {QStringLiteral("Genre"), value(&store::FilmRecord::Genre)},
        {QStringLiteral("GetOut"), flag(&store::FilmRecord::GetOut)},
        {QStringLiteral("GetOutTo"), value(&store::FilmRecord::GetOutTo)},
        {QStringLiteral("GetOutAt"), date(&store::FilmRecord::GetOutAt)},
        {QStringLiteral("ErrorCount"), value(&store::FilmRecord::ErrorCount)},
        {QStringLiteral("Format"), value(&store::FilmRecord::Format)},
        {QStringLiteral("Stereo"), flag(&store::FilmRecord::Stereo)},
        {QStringLiteral("Dolby"), flag(&store::FilmRecord::Dolby)},
        {QStringLiteral("Audio"), flag(&store::FilmRecord::Audio)},
        {QStringLiteral("Subtitles"), flag(&store::FilmRecord::Subtitles)},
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

} // namespace exchange
