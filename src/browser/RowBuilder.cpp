#include "browser/RowBuilder.h"

#include "settings/ConfigT.h"
#include "store/HeaderScan.h"

#include "platform/GermanFormat.h"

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

QString nameText(const store::FilmRecord& record, const RowContext& context)
{
    if (!record.GetOut || !context.config->displayDetailinfo || !context.fullAccess())
        return record.Name;
    return record.Name % QLatin1String(" [Verliehen an: ") % record.GetOutTo % QLatin1String(", seit: ")
           % oleShortDate(record.GetOutAt) % QLatin1String(" = ")
           % decimalText(daysLent(context.now, record.GetOutAt)) % QLatin1String(" Tage]");
}

QString cellTextWith(const store::FilmRecord& record, int tag, const RowContext& context, bool coverExists)
{
    switch (tag) {
    case 0:
        return nrText(record, context, coverExists);
    case 1:
        return nameText(record, context);
    case 2:
        return record.Genre;
    case 3:
        return record.Format;
    case 4:
        return record.Quelle;
    case 5:
        return record.Herkunft;
    case 6:
        return decimalText(record.Jahr);
    case 7:
        return decimalText(record.Fsk);
    case 8:
        return decimalText(record.Filmlaenge);
    case 9:
        return record.Regisseur;
    case 10:
        return actorList(record);
    case 11:
        return oleShortDate(record.LastView);
    case 12:
        return decimalText(record.TotalView);
    case 13:
        return oleShortDate(record.LastEdit);
    case 14:
        return decimalText(record.DiscCount);
    case 15:
        return yesNo(record.Stereo);
    case 16:
        return yesNo(record.Dolby);
    case 17:
        return yesNo(record.Audio);
    case 18:
        return yesNo(record.Subtitles);
    case 19:
        return yesNo(record.GetOut);
    case 20:
        return record.GetOutTo;
    case 21:
        return oleShortDate(record.GetOutAt);
    case 22:
        return decimalText(record.Note);
    case 23:
        return decimalText(record.ErrorCount);
    case 24:
        return record.ErrorDesc;
    case 25:
        return oleShortDate(record.OnlineAbgleich);
    default:
        return QString();
    }
}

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

void appendTwoDigits(QChar*& out, int value)
{
    *out++ = QLatin1Char(char('0' + value / 10));
    *out++ = QLatin1Char(char('0' + value % 10));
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

// FilmAnzeigen: hands the row's images and then its texts, in order, to
// the sink; buildRow and appendRow differ only in where they go.
template <typename Sink>
void makeRow(const store::FilmRecord& record, const ColumnList& columns, const RowContext& context,
             Sink&& sink)
{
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
            sink.text(cellTextWith(record, column.tag, context, coverExists));
    }
    const QString summary = summaryText(record, context, coverExists, descriptionExists);
    if (!summary.isEmpty())
        sink.text(summary);
}

} // namespace

ListRow buildRow(const store::FilmRecord& record, qint64 key, const ColumnList& columns,
                 const RowContext& context)
{
    struct Sink {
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
    makeRow(record, columns, context, Sink{row});
    return row;
}

void appendRow(RowStore& rows, const store::FilmRecord& record, qint64 key, const ColumnList& columns,
               const RowContext& context)
{
    struct Sink {
        RowStore& rows;
        qint64 key;
        void images(int stateImage, int image) { rows.beginRow(key, stateImage, image); }
        void text(const QString& text) { rows.addText(text); }
    };
    makeRow(record, columns, context, Sink{rows, key});
    rows.finishRow();
}

store::TextMask rowTexts(const ColumnList& columns)
{
    using store::Text;
    using store::textBit;
    // The name column, the summary and the overdue line read these whatever
    // the columns are.
    store::TextMask texts =
        textBit(Text::Name) | textBit(Text::GetOutTo) | textBit(Text::Imagename) | textBit(Text::DescFile);
    for (const ColumnSpec& column : columns) {
        switch (column.tag) {
        case 2:
            texts |= textBit(Text::Genre);
            break;
        case 3:
            texts |= textBit(Text::Format);
            break;
        case 4:
            texts |= textBit(Text::Quelle);
            break;
        case 5:
            texts |= textBit(Text::Herkunft);
            break;
        case 9:
            texts |= textBit(Text::Regisseur);
            break;
        case 10:
            texts |= store::AllActorTexts;
            break;
        case 24:
            texts |= textBit(Text::ErrorDesc);
            break;
        default:
            break;
        }
    }
    return texts;
}

QString cellText(const store::FilmRecord& record, int tag, const RowContext& context)
{
    return cellTextWith(record, tag, context, context.imageFolder.exists(record.Imagename));
}

namespace {

QString formatDecimal(qint64 value)
{
    char16_t digits[20]; // 19 digits and the sign
    char16_t* end = digits + std::size(digits);
    char16_t* at = end;
    // Counted in the negative range so the smallest value needs no special case.
    qint64 rest = value < 0 ? value : -value;
    do {
        *--at = char16_t(u'0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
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

QString oleShortDate(double oleDate)
{
    if (!std::isfinite(oleDate) || oleDate < kOldest || oleDate >= kNewest)
        return QString();
    // The same day the OLE date converter gives (rounded to the
    // millisecond), without building a QDateTime in local time for every
    // cell of a 100,000-row pass.
    const qint64 totalMs = std::llround(std::fabs(oleDate) * double(kMsPerDay));
    const qint64 days = totalMs / kMsPerDay;
    static const QDate epoch(1899, 12, 30);
    const QDate date = epoch.addDays(oleDate < 0 ? -days : days);

    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    appendTwoDigits(out, day);
    *out++ = QLatin1Char('.');
    appendTwoDigits(out, month);
    *out++ = QLatin1Char('.');
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    return text;
}

} // namespace browser
