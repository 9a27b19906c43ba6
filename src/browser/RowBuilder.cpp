#include "browser/RowBuilder.h"

#include "browser/DecimalDigits.h"

#include "settings/ConfigT.h"
#include "store/HeaderScan.h"

#include "platform/GermanFormat.h"
#include "platform/Win1252.h"

#include <QDate>
#include <QStringBuilder>
#include <cmath>
#include <iterator>
#include <vector>

namespace browser {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// The range OLE dates cover (1 January 100 to 31 December 9999).
constexpr double kOldest = -657434.0;
constexpr double kNewest = 2958466.0;

const char* const kCoverCandidateExtensions[] = {".jpg", ".jpeg", ".bmp", ".gif"};

// "Ja" only for the byte 1: a damaged byte is no "yes" in the list.
QString yesNo(store::RecordBool value)
{
    return value == 1 ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString actorList(const store::FilmRecord& record)
{
    QString text;
    for (const QString& actor : record.Darsteller) {
        if (actor.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += actor;
    }
    return text;
}

bool coverCandidateExists(const store::FilmRecord& record, const RowContext& context)
{
    for (const char* extension : kCoverCandidateExtensions) {
        if (context.pictureFolder.exists(record.Name + QLatin1String(extension)))
            return true;
    }
    return false;
}

// "Nr." with the cover marks: " C" when a cover is named, then "+" when its
// file exists, "-" when it does not, or " >>" when no cover is named but a
// picture named after the entry waits in the last picture folder.
QString nrText(const store::FilmRecord& record, const RowContext& context, bool coverExists)
{
    QString text = decimalText(record.Nr);
    // The number itself never holds a "C": the mark is there exactly when a
    // cover is named.
    const bool coverNamed = !record.Imagename.isEmpty();
    if (coverNamed)
        text += QLatin1String(" C");
    if (coverExists)
        text += QLatin1Char('+');
    else if (coverNamed)
        text += QLatin1Char('-');
    else if (context.config->markEntrysForAddCover && coverCandidateExists(record, context))
        text += QLatin1String(" >>");
    return text;
}

bool showsLendingInName(const store::FilmRecord& record, const RowContext& context)
{
    return record.GetOut && context.config->displayDetailinfo && context.fullAccess();
}

QString nameText(const store::FilmRecord& record, const RowContext& context)
{
    if (!showsLendingInName(record, context))
        return record.Name;
    return record.Name % QLatin1String(" [Verliehen an: ") % record.GetOutTo % QLatin1String(", seit: ")
           % oleShortDate(record.GetOutAt) % QLatin1String(" = ")
           % decimalText(daysLent(context.now, record.GetOutAt)) % QLatin1String(" Tage]");
}

// Where a row's record texts come from: the decoded record, or, in a pass,
// the record's stored bytes, so that a cell showing a record text as it is
// needs no string of its own.
struct RecordInput {
    const store::FilmRecord& record;
    const char* stored = nullptr;
};

// A cell's content handed to a sink: a made text, a record text, a number or
// a date. Sinks: a ListRow (QStrings), the row store (UTF-8 bytes) and a
// single cell's text.
template <typename Sink>
void putRecordText(Sink& sink, const RecordInput& in, store::Text which, const QString& decoded)
{
    if (in.stored)
        sink.storedText(store::storedText(in.stored, which));
    else
        sink.text(decoded);
}

template <typename Sink>
void putCell(Sink& sink, const RecordInput& in, int tag, const RowContext& context, bool coverExists)
{
    using store::Text;
    const store::FilmRecord& record = in.record;
    switch (tag) {
    case 0:
        return sink.text(nrText(record, context, coverExists));
    case 1:
        if (showsLendingInName(record, context))
            return sink.text(nameText(record, context));
        return putRecordText(sink, in, Text::Name, record.Name);
    case 2:
        return putRecordText(sink, in, Text::Genre, record.Genre);
    case 3:
        return putRecordText(sink, in, Text::Format, record.Format);
    case 4:
        return putRecordText(sink, in, Text::Quelle, record.Quelle);
    case 5:
        return putRecordText(sink, in, Text::Herkunft, record.Herkunft);
    case 6:
        return sink.number(record.Jahr);
    case 7:
        return sink.number(record.Fsk);
    case 8:
        return sink.number(record.Filmlaenge);
    case 9:
        return putRecordText(sink, in, Text::Regisseur, record.Regisseur);
    case 10:
        return sink.text(actorList(record));
    case 11:
        return sink.date(record.LastView);
    case 12:
        return sink.number(record.TotalView);
    case 13:
        return sink.date(record.LastEdit);
    case 14:
        return sink.number(record.DiscCount);
    case 15:
        return sink.text(yesNo(record.Stereo));
    case 16:
        return sink.text(yesNo(record.Dolby));
    case 17:
        return sink.text(yesNo(record.Audio));
    case 18:
        return sink.text(yesNo(record.Subtitles));
    case 19:
        return sink.text(yesNo(record.GetOut));
    case 20:
        return putRecordText(sink, in, Text::GetOutTo, record.GetOutTo);
    case 21:
        return sink.date(record.GetOutAt);
    case 22:
        return sink.number(record.Note);
    case 23:
        return sink.number(record.ErrorCount);
    case 24:
        return putRecordText(sink, in, Text::ErrorDesc, record.ErrorDesc);
    case 25:
        return sink.date(record.OnlineAbgleich);
    default:
        return sink.text(QString());
    }
}

// A sink's conversions when every cell becomes a QString (Derived::text).
template <typename Derived>
struct StringCells {
    void storedText(QByteArrayView bytes) { self().text(platform::cp1252::toUnicode(bytes)); }
    void number(qint64 value) { self().text(decimalText(value)); }
    void date(double oleDate) { self().text(oleShortDate(oleDate)); }
    Derived& self() { return static_cast<Derived&>(*this); }
};

QString summaryText(const store::FilmRecord& record, const RowContext& context, bool coverExists,
                    bool descriptionExists)
{
    // Built in one allocation: every row of a full pass has one.
    const QLatin1String cover(coverExists ? "Cover: JA " : "");
    const QLatin1String description(descriptionExists ? "Beschreibung: JA " : "");
    if (!context.fullAccess())
        return cover % description;
    return cover % description % QLatin1String("Verliehen an: ") % record.GetOutTo % QLatin1String(" seit: ")
           % oleShortDate(record.GetOutAt);
}

int stateImageOf(bool lent, bool descriptionExists, bool fullAccess)
{
    // Read-only access does not show lending.
    if (lent && fullAccess)
        return descriptionExists ? images::LentWithDescription : images::LentNoDescription;
    return descriptionExists ? images::NotLentWithDescription : images::NotLentNoDescription;
}

void appendTwoDigits(char*& out, int value)
{
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
}

} // namespace

bool RowContext::fullAccess() const
{
    return accessMode == store::FullAccess;
}

RowContext RowContext::forPass(const ConfigT& config, int accessMode, const QString& imageFolder, double now)
{
    RowContext context;
    context.config = &config;
    context.accessMode = accessMode;
    context.imageFolder = FileProbe::snapshot(imageFolder);
    // The picture folder can be large and is only asked with the setting on.
    if (config.markEntrysForAddCover)
        context.pictureFolder = FileProbe::snapshot(config.lastPictureFolder);
    context.now = now;
    return context;
}

RowContext RowContext::forSingleRow(const ConfigT& config, int accessMode, const QString& imageFolder,
                                    double now)
{
    RowContext context;
    context.config = &config;
    context.accessMode = accessMode;
    context.imageFolder = FileProbe::direct(imageFolder);
    context.pictureFolder = FileProbe::direct(config.lastPictureFolder);
    context.now = now;
    return context;
}

namespace {

// FilmAnzeigen: hands the row's images and then its cells, in order, to
// the sink; buildRow and appendRow differ only in where they go.
template <typename Sink>
void makeRow(const RecordInput& in, const ColumnList& columns, const RowContext& context, Sink& sink)
{
    const store::FilmRecord& record = in.record;
    const bool coverExists = context.imageFolder.exists(record.Imagename);
    const bool descriptionExists = context.imageFolder.exists(record.DescFile);

    const int stateImage = stateImageOf(record.GetOut, descriptionExists, context.fullAccess());
    int image = images::None;
    if (context.fullAccess() && record.GetOut
        && daysLent(context.now, record.GetOutAt) > context.config->longestGetout)
        image = images::Overdue;
    sink.images(stateImage, image);
    for (const ColumnSpec& column : columns) {
        if (!column.isKey())
            putCell(sink, in, column.tag, context, coverExists);
    }
    const QString summary = summaryText(record, context, coverExists, descriptionExists);
    if (!summary.isEmpty())
        sink.text(summary);
}

// Writes the row's cells as UTF-8 into the row store, without a QString for
// the record texts, numbers and dates.
struct RowStoreSink {
    RowStore& rows;
    qint64 key;
    void images(int stateImage, int image) { rows.beginRow(key, stateImage, image); }
    void text(const QString& text) { rows.addText(text); }
    void storedText(QByteArrayView bytes) { rows.addStoredText(bytes); }
    void number(qint64 value) { rows.addDecimal(value); }
    void date(double oleDate)
    {
        char text[10];
        rows.addAscii(QByteArrayView(text, writeShortDate(oleDate, text)));
    }
};

} // namespace

ListRow buildRow(const store::FilmRecord& record, qint64 key, const ColumnList& columns,
                 const RowContext& context)
{
    struct Sink : StringCells<Sink> {
        ListRow& row;
        void images(int stateImage, int image)
        {
            row.stateImage = stateImage;
            row.image = image;
        }
        void text(const QString& text) { row.subItems.append(text); }
    };
    ListRow row;
    row.key = key;
    row.subItems.reserve(qsizetype(columns.size()) + 1);
    Sink sink{{}, row};
    makeRow(RecordInput{record}, columns, context, sink);
    return row;
}

void appendRow(RowStore& rows, const store::FilmRecord& record, qint64 key, const ColumnList& columns,
               const RowContext& context, const char* stored)
{
    RowStoreSink sink{rows, key};
    makeRow(RecordInput{record, stored}, columns, context, sink);
    rows.finishRow();
}

store::TextMask rowTexts(const ColumnList& columns, const RowContext& context, bool lent)
{
    using store::Text;
    using store::textBit;
    // Cover and description are looked up by name; a lent entry's name and
    // borrower go into its name cell and the overdue line, the borrower also
    // into the summary of every row with full access.
    store::TextMask texts = textBit(Text::Imagename) | textBit(Text::DescFile);
    if (lent || context.fullAccess())
        texts |= textBit(Text::GetOutTo);
    if (lent || context.config->markEntrysForAddCover)
        texts |= textBit(Text::Name);
    for (const ColumnSpec& column : columns) {
        if (column.tag == 10)
            texts |= store::AllActorTexts;
    }
    return texts;
}

QString cellText(const store::FilmRecord& record, int tag, const RowContext& context)
{
    struct Sink : StringCells<Sink> {
        QString cell;
        void text(const QString& text) { cell = text; }
    } sink;
    putCell(sink, RecordInput{record}, tag, context, context.imageFolder.exists(record.Imagename));
    return sink.cell;
}

namespace {

QString formatDecimal(qint64 value)
{
    char buffer[20];
    const char* start = decimalDigits(value, buffer);
    return QString::fromLatin1(start, buffer + sizeof buffer - start);
}

// Years, running times, ages, disc and view counts all fall below this:
// their texts are made once and shared by every row instead of allocated
// per cell.
constexpr qint64 kSharedNumbers = 2100;

} // namespace

QString decimalText(qint64 value)
{
    static const std::vector<QString> shared = [] {
        std::vector<QString> texts;
        texts.reserve(std::size_t(kSharedNumbers));
        for (qint64 number = 0; number < kSharedNumbers; ++number)
            texts.push_back(formatDecimal(number));
        return texts;
    }();
    if (value >= 0 && value < kSharedNumbers)
        return shared[std::size_t(value)];
    return formatDecimal(value);
}

qint64 daysLent(double now, double getOutAt)
{
    return platform::german::roundHalfEven(now - getOutAt);
}

int writeShortDate(double oleDate, char* out)
{
    if (!std::isfinite(oleDate) || oleDate < kOldest || oleDate >= kNewest)
        return 0;
    // The same day the OLE date converter gives (rounded to the
    // millisecond), without building a QDateTime in local time for every
    // cell of a 100,000-row pass.
    const qint64 totalMs = std::llround(std::fabs(oleDate) * double(kMsPerDay));
    const qint64 days = totalMs / kMsPerDay;
    static const QDate epoch(1899, 12, 30);
    const QDate date = epoch.addDays(oleDate < 0 ? -days : days);

    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char* at = out;
    appendTwoDigits(at, day);
    *at++ = '.';
    appendTwoDigits(at, month);
    *at++ = '.';
    appendTwoDigits(at, year / 100);
    appendTwoDigits(at, year % 100);
    return int(at - out);
}

QString oleShortDate(double oleDate)
{
    char text[10];
    return QString::fromLatin1(text, writeShortDate(oleDate, text));
}

} // namespace browser
