/*
 * Turns rows of a source table into film records for import. guessColumns maps header texts to
 * import fields by normalized names and aliases, and applyMapItems lets FIELD=COLUMN items
 * override that map. entriesFromTable copies each row's mapped cells into a SourceEntry.
 * buildRecords checks and converts each entry into a FilmRecord; it reports bad rows to the
 * ImportReport and takes Nr and side-file names from a TargetState that it updates as records are
 * made. ImportReport gathers counts and per-reason line lists and renders them as German text.
 */
#include "exchange/ImportEntries.h"

#include "editing/EntryEditing.h"

#include "platform/GermanFormat.h"
#include "platform/OleDate.h"
#include "platform/Win1252.h"
#include "store/SideFiles.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace exchange {

namespace {

const QString ActorColumn = QStringLiteral("Darsteller");
const QString DescriptionColumn = QStringLiteral("Beschreibung");

// Positions in importFields().
enum Field {
    LastView,
    TotalView,
    Name,
    Nr,
    Genre,
    GetOut,
    GetOutTo,
    GetOutAt,
    ErrorCount,
    Format,
    Stereo,
    Dolby,
    Audio,
    Subtitles,
    Jahr,
    Darsteller1,
    // The actor positions take store::ActorSlots places, so every position after them moves with
    // the slot count.
    Regisseur = Darsteller1 + store::ActorSlots,
    Filmlaenge,
    Imagename,
    Fsk,
    ErrorDesc,
    DiscCount,
    Note,
    InUse,
    Reserve,
    Herkunft,
    Quelle,
    DescFile,
    Beschreibung,
    FieldCount
};
// Keeps the enum and the header's field count in step; importFields also asserts its own size
// against FieldCount.
static_assert(FieldCount == ImportFieldCount);
static_assert(FieldCount <= 64, "EntryValues keeps presence in 64 bits");

enum class Kind { Text, Number, Flag, Date };

// The kind decides how buildRecords checks a value; every field not listed, the actor slots and
// Beschreibung among them, is plain text.
Kind kindOf(int field)
{
    switch (field) {
    case Nr:
    case TotalView:
    case ErrorCount:
    case Jahr:
    case Filmlaenge:
    case Fsk:
    case DiscCount:
    case Note:
        return Kind::Number;
    case GetOut:
    case Stereo:
    case Dolby:
    case Audio:
    case Subtitles:
    case InUse:
        return Kind::Flag;
    case LastView:
    case GetOutAt:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

// "Länge (Min.)" -> "laenge": header texts compared without case, umlauts,
// spaces, punctuation and a unit in parentheses.
QString normalized(const QString& header)
{
    // Parenthesized parts are removed first and the text is then lowercased, so an upper-case
    // umlaut is folded by the cases below as well; "Verliehen an" becomes "verliehenan".
    static const QRegularExpression unit(QStringLiteral("\\([^)]*\\)"));
    QString out;
    for (QChar c : QString(header).remove(unit).toLower()) {
        switch (c.unicode()) {
        case 0xE4:
            out += QLatin1String("ae");
            break;
        case 0xF6:
            out += QLatin1String("oe");
            break;
        case 0xFC:
            out += QLatin1String("ue");
            break;
        case 0xDF:
            out += QLatin1String("ss");
            break;
        default:
            if (c.isLetterOrNumber())
                out += c;
        }
    }
    return out;
}

const QHash<QString, QString>& aliases()
{
    // Built once on first use; the keys are normalized header forms and the values are import
    // field names.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        auto add = [&m](const char* field, std::initializer_list<const char*> names) {
            for (const char* name : names)
                m.insert(QString::fromLatin1(name), QString::fromLatin1(field));
        };
        add("Name", {"titel", "title", "filmtitel", "film", "originaltitel"});
        add("Nr", {"nummer", "number", "no", "mediennr", "mediennummer", "nrmedium"});
        add("Genre", {"genres", "kategorie", "category"});
        add("Jahr", {"year", "erscheinungsjahr", "releaseyear", "produktionsjahr"});
        add("Regisseur", {"regie", "director", "directors"});
        add("Darsteller", {"schauspieler", "actor", "actors", "cast", "besetzung"});
        add("Filmlaenge", {"laenge", "laufzeit", "dauer", "length", "runtime", "runningtime", "minuten"});
        add("Fsk", {"altersfreigabe", "freigabe", "agerating", "certification"});
        add("Note", {"bewertung", "rating", "wertung"});
        add("Format", {"medium", "medientyp", "media"});
        add("GetOut", {"verliehen", "loaned", "lent"});
        add("GetOutTo", {"verliehenan", "ausgeliehenan", "borrower", "entleiher"});
        add("GetOutAt", {"verliehenam", "loandate"});
        add("Herkunft", {"land", "country", "origin", "produktionsland"});
        add("Quelle", {"source", "gekauftbei", "bezugsquelle"});
        add("DiscCount", {"discs", "disks", "anzahldiscs", "scheiben"});
        add("Subtitles", {"untertitel"});
        add("Beschreibung", {"description", "inhalt", "plot", "handlung", "kommentar", "comments"});
        return m;
    }();
    return map;
}

// The field a header names, or an empty text.
QString fieldOfHeader(const QString& header)
{
    // Exact field names win over aliases, compared in normalized form, so "Get Out To" finds
    // GetOutTo and "Darsteller 3" finds Darsteller3.
    const QString key = normalized(header);
    for (const QString& field : importFields())
        if (normalized(field) == key)
            return field;
    // A plain "darsteller" gives the unnumbered actor key, which is not an import field;
    // entriesFromTable splits that column into names later.
    if (key == QLatin1String("darsteller") || key == QLatin1String("beschreibung"))
        return key == QLatin1String("darsteller") ? ActorColumn : DescriptionColumn;
    if (const auto it = aliases().constFind(key); it != aliases().constEnd())
        return *it;
    // "Actor 3", "Schauspieler3"
    qsizetype digits = key.size();
    // Trailing digits are split off so a numbered alias counts as an actor slot: "cast 3"
    // normalizes to "cast3", and the prefix "cast" is an actor alias, giving Darsteller3. A slot
    // outside 1 to store::ActorSlots, such as "actor0", gives no field.
    while (digits > 0 && key.at(digits - 1).isDigit())
        --digits;
    if (digits < key.size() && aliases().value(key.left(digits)) == ActorColumn) {
        const int slot = key.mid(digits).toInt();
        if (slot >= 1 && slot <= store::ActorSlots)
            return ActorColumn + QString::number(slot);
    }
    return QString();
}

// Gives the first numbered slot not yet in the map: with Darsteller1 and Darsteller2 mapped it
// returns Darsteller3, and it returns an empty text when every slot is taken.
QString mapKeyForActor(const ColumnMap& map)
{
    // Several plain actor columns: the first is "Darsteller", the next
    // ones take the slots.
    for (int i = 1; i <= store::ActorSlots; ++i)
        if (!map.contains(ActorColumn + QString::number(i)))
            return ActorColumn + QString::number(i);
    return QString();
}

// The text is read as 64 bits and then range-checked, so "3000000000" fails instead of wrapping;
// surrounding spaces are allowed, but "12.5" fails.
std::optional<qint32> numberOf(const QString& text)
{
    bool ok = false;
    const qint64 value = QStringView(text).trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// Case is ignored and blank reads as false; any other word, such as "vielleicht", is no flag, and
// buildRecords skips that row.
std::optional<bool> flagOf(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    const auto is = [t](const char* word) {
        return t.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    };
    if (t.isEmpty() || is("false") || is("nein") || is("no") || is("0") || is("falsch"))
        return false;
    if (is("true") || is("ja") || is("yes") || is("1") || is("x") || is("wahr"))
        return true;
    return std::nullopt;
}

// Digits at [from, from + count) of text, or -1.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // Signs and spaces are rejected, so "07" gives 7 while " 7" gives -1.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (i >= text.size() || !text[i].isDigit())
            return -1;
        value = value * 10 + text[i].digitValue();
    }
    return value;
}

// ISO 8601 as our export writes it, a German date, or the stored OLE
// number of an export with raw dates. Empty is 0, no date. The text is
// wall time as stored, so it is read without a time zone (which would
// also be slow: every QDateTime in local time asks the zone rules).
std::optional<double> dateOf(const QString& text)
{
    // Blank means no date and is stored as 0.
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return 0.0;
    QDate date;
    QStringView rest;
    // yyyy-mm-dd with an optional "T" before the time. A non-digit in a part yields -1, which
    // makes the QDate invalid and is rejected below.
    if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        date = QDate(digitsAt(t, 0, 4), digitsAt(t, 5, 2), digitsAt(t, 8, 2));
        rest = t.sliced(10);
        if (rest.startsWith(QLatin1Char('T')))
            rest = rest.sliced(1);
    } else if (t.size() >= 10 && t[2] == QLatin1Char('.') && t[5] == QLatin1Char('.')) {
        date = QDate(digitsAt(t, 6, 4), digitsAt(t, 3, 2), digitsAt(t, 0, 2));
        rest = t.sliced(10).trimmed();
    } else {
        // No date pattern (which no number matches): the stored number.
        bool ok = false;
        const double raw = t.toDouble(&ok);
        return ok && std::isfinite(raw) ? std::optional<double>(raw) : std::nullopt;
    }
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // The time must be exactly HH:MM (5 characters), HH:MM:SS (8) or HH:MM:SS.zzz (12). "12:30:15"
    // passes, while "12:30:1" (7) or "12:30:15Z" (9) differ from the expected length and are
    // rejected.
    if (!rest.isEmpty()) {
        const int h = digitsAt(rest, 0, 2), m = digitsAt(rest, 3, 2);
        const int sec = rest.size() >= 8 ? digitsAt(rest, 6, 2) : 0;
        const int ms = rest.size() >= 12 && rest[8] == QLatin1Char('.') ? digitsAt(rest, 9, 3) : 0;
        const qsizetype length = rest.size() >= 12 ? 12 : rest.size() >= 8 ? 8 : 5;
        time = QTime(h, m, sec, ms);
        if (!time.isValid() || rest.size() != length || rest[2] != QLatin1Char(':'))
            return std::nullopt;
    }
    // Converts the wall date and time to the stored OLE number without any time zone.
    return platform::toOleDate(date, time);
}

// Counts the characters Windows-1252 cannot hold; buildRecords adds these to the report's replaced
// total.
int unencodable(const QString& text)
{
    return int(
        std::count_if(text.begin(), text.end(), [](QChar c) { return !platform::cp1252::canEncode(c); }));
}

// True when storing the record changes none of its texts: each fits its
// capacity and has only Windows-1252 characters. Most imported records do,
// and skip the encoding and decoding of editing::asStored.
bool fitsAsStored(const store::FilmRecord& r)
{
    // Capacities are looked up by field name from store::textFields once and kept for every later
    // call.
    static const QHash<QString, int> capacity = [] {
        QHash<QString, int> c;
        for (const store::TextField& field : store::textFields())
            c.insert(QString::fromLatin1(field.name), field.capacity);
        return c;
    }();
    // The eleven single text members are checked here, and the actor slots below all use
    // Darsteller1's capacity.
    static const std::array<std::pair<QString store::FilmRecord::*, int>, 11> texts{{
        {&store::FilmRecord::Name, capacity.value("Name")},
        {&store::FilmRecord::Genre, capacity.value("Genre")},
        {&store::FilmRecord::GetOutTo, capacity.value("GetOutTo")},
        {&store::FilmRecord::Format, capacity.value("Format")},
        {&store::FilmRecord::Regisseur, capacity.value("Regisseur")},
        {&store::FilmRecord::Imagename, capacity.value("Imagename")},
        {&store::FilmRecord::ErrorDesc, capacity.value("ErrorDesc")},
        {&store::FilmRecord::Reserve, capacity.value("Reserve")},
        {&store::FilmRecord::Herkunft, capacity.value("Herkunft")},
        {&store::FilmRecord::Quelle, capacity.value("Quelle")},
        {&store::FilmRecord::DescFile, capacity.value("DescFile")},
    }};
    static const int actorCapacity = capacity.value("Darsteller1");
    const auto fits = [](const QString& text, int capacity) {
        // Length is counted in QString units and compared with the field's capacity.
        return text.size() <= capacity && unencodable(text) == 0;
    };
    for (const auto& [member, cap] : texts) {
        if (!fits(r.*member, cap))
            return false;
    }
    return std::all_of(r.Darsteller.begin(), r.Darsteller.end(),
                       [&](const QString& actor) { return fits(actor, actorCapacity); });
}

// A semicolon wins when present, so "A, B; C" keeps "A, B" as one name; otherwise commas split.
// Empty parts are dropped.
QStringList splitActors(const QString& cell)
{
    const QChar sep = cell.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    QStringList names;
    for (const QString& part : cell.split(sep)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

const QStringList& importFields()
{
    // The order must match the Field enum, because buildRecords reads values by enum position.
    static const QStringList fields = [] {
        QStringList f{"LastView", "TotalView", "Name",     "Nr",         "Genre",
                      "GetOut",   "GetOutTo",  "GetOutAt", "ErrorCount", "Format",
                      "Stereo",   "Dolby",     "Audio",    "Subtitles",  "Jahr"};
        // The actor slots are named Darsteller1 through DarstellerN, with N equal to
        // store::ActorSlots.
        for (int i = 1; i <= store::ActorSlots; ++i)
            f.append(ActorColumn + QString::number(i));
        f << "Regisseur"
          << "Filmlaenge"
          << "Imagename"
          << "Fsk"
          << "ErrorDesc"
          << "DiscCount"
          << "Note"
          << "InUse"
          << "Reserve"
          << "Herkunft"
          << "Quelle"
          << "DescFile" << DescriptionColumn;
        Q_ASSERT(f.size() == FieldCount);
        return f;
    }();
    return fields;
}

int importFieldIndex(const QString& field)
{
    // An exact, case-sensitive lookup built once; the plain "Darsteller" and any unknown name give
    // -1.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> map;
        for (int i = 0; i < importFields().size(); ++i)
            map.insert(importFields().at(i), i);
        return map;
    }();
    return index.value(field, -1);
}

void EntryValues::insert(const QString& field, const QString& value)
{
    // A name that is no import field is ignored.
    if (const int i = importFieldIndex(field); i >= 0)
        set(i, value);
}

QString EntryValues::value(const QString& field) const
{
    const int i = importFieldIndex(field);
    return i >= 0 ? at(i) : QString();
}

bool EntryValues::contains(const QString& field) const
{
    const int i = importFieldIndex(field);
    // True only for a known field whose presence is set.
    return i >= 0 && has(i);
}

// The first column for a field wins and later ones are ignored, except plain actor columns, which
// move on to a numbered slot.
ColumnMap guessColumns(const QStringList& header)
{
    ColumnMap map;
    for (int column = 0; column < header.size(); ++column) {
        QString field = fieldOfHeader(header.at(column));
        // Headers "Actor" and "Actor" give "Darsteller" for the first column and "Darsteller1" for
        // the second; once every slot is taken the field is empty and the column stays unmapped.
        if (field == ActorColumn && map.contains(ActorColumn))
            field = mapKeyForActor(map);
        if (!field.isEmpty() && !map.contains(field))
            map.insert(field, column);
    }
    return map;
}

// Returns an empty text on success, or a German message for the first bad item; items before it
// have already changed the map.
QString applyMapItems(ColumnMap& map, const QStringList& header, const QStringList& items)
{
    bool actorsReset = false;
    for (const QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // Rejects an item with no "=" or with nothing before it.
        if (eq <= 0)
            return QStringLiteral("--map erwartet FELD=SPALTE, nicht \"%1\"").arg(item);
        QString field = item.left(eq).trimmed();
        const QString columnText = item.mid(eq + 1).trimmed();
        const auto known = std::find_if(importFields().begin(), importFields().end(), [&](const QString& f) {
            return f.compare(field, Qt::CaseInsensitive) == 0;
        });
        // The first "Darsteller=" clears every guessed actor mapping, and each such item then
        // takes the next slot: "Darsteller=3" and "Darsteller=5" map Darsteller1 to column 2 and
        // Darsteller2 to column 4. These columns are not split into several names.
        if (field.compare(ActorColumn, Qt::CaseInsensitive) == 0) {
            // The first "Darsteller=" replaces the guessed actor columns.
            if (!actorsReset) {
                map.remove(ActorColumn);
                for (int i = 1; i <= store::ActorSlots; ++i)
                    map.remove(ActorColumn + QString::number(i));
                actorsReset = true;
            }
            field = mapKeyForActor(map);
            if (field.isEmpty())
                return QStringLiteral("--map: höchstens %1 Darsteller-Spalten").arg(store::ActorSlots);
        } else if (known == importFields().end()) {
            return QStringLiteral("--map: unbekanntes Feld \"%1\"").arg(field);
        } else {
            // The field takes the spelling of importFields, so "name=2" is stored as "Name".
            field = *known;
        }
        bool isNumber = false;
        // A number is one-based: "3" is column 2, and "0" becomes -1 and is rejected below.
        int column = columnText.toInt(&isNumber) - 1;
        if (!isNumber) {
            // Otherwise the text names a header, compared trimmed and without case; when none
            // matches, the end position gives header.size(), which fails the check below.
            column = int(std::find_if(header.begin(), header.end(),
                                      [&](const QString& h) {
                                          return h.trimmed().compare(columnText, Qt::CaseInsensitive) == 0;
                                      })
                         - header.begin());
        }
        if (column < 0 || column >= header.size())
            return QStringLiteral("--map: keine Spalte \"%1\" in der Quelle").arg(columnText);
        map.insert(field, column);
    }
    return QString();
}

QList<SourceEntry> entriesFromTable(const CsvTable& table, const ColumnMap& map)
{
    // The map resolved once: field position and column of each mapped field.
    QList<std::pair<int, int>> columns;
    int descriptionColumn = -1;
    int actorColumn = -1;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The Beschreibung column goes to entry.description and the plain actor column is kept
        // apart; only the remaining keys become value positions.
        if (it.key() == DescriptionColumn)
            descriptionColumn = it.value();
        else if (it.key() == ActorColumn)
            actorColumn = it.value();
        else if (const int field = importFieldIndex(it.key()); field >= 0)
            columns.append({field, it.value()});
    }

    QList<SourceEntry> entries;
    entries.reserve(table.rows.size());
    for (const CsvRow& row : table.rows) {
        SourceEntry entry;
        entry.line = row.line;
        for (const auto& [field, column] : std::as_const(columns))
            entry.values.set(field, row.cells.value(column));
        if (descriptionColumn >= 0)
            entry.description = row.cells.value(descriptionColumn);
        // A plain actor column holds several names; they go before the
        // numbered ones' gaps are looked at.
        if (actorColumn >= 0) {
            // The names fill only the slots still blank, in order. With Darsteller1 set from a
            // numbered column, a cell "A, B" puts A in slot 2 and B in slot 3; names beyond the
            // free slots are dropped.
            QStringList names = splitActors(row.cells.value(actorColumn));
            for (int slot = Darsteller1; slot < Darsteller1 + store::ActorSlots && !names.isEmpty(); ++slot) {
                if (entry.values.at(slot).trimmed().isEmpty())
                    entry.values.set(slot, names.takeFirst());
            }
        }
        entries.append(std::move(entry));
    }
    return entries;
}

void ImportReport::addReplaced(int characters, int line)
{
    // A count of zero or less adds nothing and notes no line.
    if (characters <= 0)
        return;
    m_replaced += characters;
    note(QStringLiteral("Zeichen außerhalb von Windows-1252 durch \"?\" ersetzt"), line);
}

// Sums the lines over all skip reasons.
qint64 ImportReport::skippedRows() const
{
    qint64 rows = 0;
    for (const QList<int>& lines : m_skipped)
        rows += lines.size();
    return rows;
}

// At most 20 numbers are listed: 25 lines show the first 20 followed by " und 5 weitere".
QString lineList(const QList<int>& lines)
{
    constexpr int Shown = 20;
    QStringList numbers;
    for (int i = 0; i < lines.size() && i < Shown; ++i)
        numbers.append(QString::number(lines.at(i)));
    QString text = (lines.size() == 1 ? QStringLiteral("Zeile ") : QStringLiteral("Zeilen "))
                   + numbers.join(QLatin1String(", "));
    if (lines.size() > Shown)
        text += QStringLiteral(" und %1 weitere").arg(lines.size() - Shown);
    return text;
}

// The text is built in this order: a failure message, the added count, the skipped total with one
// line per reason, the replaced count, then the notes.
QString ImportReport::text() const
{
    const auto thousands = [](qint64 count) { return platform::german::integer(count, true); };
    QStringList out;
    if (!m_failure.isEmpty())
        out << m_failure;
    out << (m_added == 1 ? QStringLiteral("1 Eintrag hinzugefügt.")
                         : QStringLiteral("%1 Einträge hinzugefügt.").arg(thousands(m_added)));
    const qint64 skipped = skippedRows();
    if (skipped > 0)
        out << (skipped == 1 ? QStringLiteral("1 Zeile übersprungen:")
                             : QStringLiteral("%1 Zeilen übersprungen:").arg(thousands(skipped)));
    for (auto it = m_skipped.constBegin(); it != m_skipped.constEnd(); ++it)
        out << QStringLiteral("  %1: %2").arg(it.key(), lineList(it.value()));
    if (m_replaced > 0)
        out << QStringLiteral("%1 Zeichen außerhalb von Windows-1252 durch \"?\" ersetzt.")
                   .arg(thousands(m_replaced));
    for (auto it = m_notes.constBegin(); it != m_notes.constEnd(); ++it)
        out << QStringLiteral("  %1: %2").arg(it.key(), lineList(it.value()));
    return out.join(QLatin1Char('\n'));
}

// Each entry is checked first and then built on editing::newEntryBase. A row that fails a check is
// reported with its reason and produces no record. kept, when given, receives the entry index of
// each record in the same order as the records.
QList<store::FilmRecord> buildRecords(const QList<SourceEntry>& entries, TargetState& target, double now,
                                      ImportReport& report, QList<qsizetype>* kept)
{
    QList<store::FilmRecord> records;
    records.reserve(entries.size());
    const store::FilmRecord base = editing::newEntryBase();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const SourceEntry& entry = entries.at(index);
        const auto value = [&entry](Field field) -> const QString& { return entry.values.at(field); };

        store::FilmRecord r = base;
        QString fault;
        // Characters in the description are counted too, although the description is not a record
        // field.
        int replaced = unencodable(entry.description);
        // Each value is checked and read once; what is read is kept here.
        // An absent field reads as an empty text would.
        std::array<std::optional<qint32>, FieldCount> numbers{};
        std::array<bool, FieldCount> flags{};
        std::array<double, FieldCount> dates{};
        // Checking stops at the first fault. Absent fields are skipped, so their slots keep the
        // defaults: no number, false, and date 0.
        for (int field = 0; field < FieldCount && fault.isEmpty(); ++field) {
            if (!entry.values.has(field))
                continue;
            const QString& text = entry.values.at(field);
            switch (kindOf(field)) {
            case Kind::Text:
                replaced += unencodable(text);
                break;
            case Kind::Number:
                // A blank number counts as absent and takes its fallback below.
                if (!QStringView(text).trimmed().isEmpty()) {
                    numbers[field] = numberOf(text);
                    if (!numbers[field])
                        fault = QStringLiteral("\"%1\" ist keine ganze Zahl").arg(importFields().at(field));
                }
                break;
            case Kind::Flag:
                if (const std::optional<bool> flag = flagOf(text))
                    flags[field] = *flag;
                else
                    fault = QStringLiteral("\"%1\" ist weder ja noch nein").arg(importFields().at(field));
                break;
            case Kind::Date:
                if (const std::optional<double> date = dateOf(text))
                    dates[field] = *date;
                else
                    fault = QStringLiteral("\"%1\" ist kein Datum").arg(importFields().at(field));
                break;
            }
        }
        if (!fault.isEmpty()) {
            report.skip(fault, entry.line);
            continue;
        }
        r.Name = value(Name).trimmed();
        if (r.Name.isEmpty()) {
            report.skip(QStringLiteral("kein Name"), entry.line);
            continue;
        }
        // Only an InUse that is present and false skips the row; an absent InUse is imported.
        if (entry.values.has(InUse) && !flags[InUse]) {
            report.skip(QStringLiteral("gelöschter Eintrag (InUse false)"), entry.line);
            continue;
        }
        // A missing or blank Nr takes the next one after the highest in use: with highestNr 41 the
        // entry gets 42, and the update at the end makes the next one 43. A given Nr must be
        // positive and is not checked against Nrs already in use.
        if (!numbers[Nr]) {
            if (target.highestNr == std::numeric_limits<qint32>::max()) {
                report.skip(QStringLiteral("keine freie Nr mehr"), entry.line);
                continue;
            }
            r.Nr = target.highestNr + 1;
        } else {
            r.Nr = *numbers[Nr];
            if (r.Nr <= 0) {
                report.skip(QStringLiteral("Nr ist nicht größer als 0"), entry.line);
                continue;
            }
        }
        // The fallback applies when the number was absent or blank; DiscCount defaults to 1 and
        // the others to 0.
        auto number = [&numbers](Field field, qint32 fallback) { return numbers[field].value_or(fallback); };
        // A blank text becomes editing::Unbekannt; anything else is stored trimmed.
        auto orUnknown = [](const QString& text) {
            return text.trimmed().isEmpty() ? editing::Unbekannt : text.trimmed();
        };
        r.LastView = dates[LastView];
        r.TotalView = number(TotalView, 0);
        r.Genre = orUnknown(value(Genre));
        r.GetOut = flags[GetOut];
        r.GetOutTo =
            value(GetOutTo).trimmed().isEmpty() ? editing::NichtVerliehen : value(GetOutTo).trimmed();
        r.GetOutAt = dates[GetOutAt];
        r.ErrorCount = number(ErrorCount, 0);
        r.Format = orUnknown(value(Format));
        r.Stereo = flags[Stereo];
        r.Dolby = flags[Dolby];
        r.Audio = flags[Audio];
        r.Subtitles = flags[Subtitles];
        r.Jahr = number(Jahr, 0);
        // Numbered actor columns keep their slot, so an export read back
        // gives the same record.
        for (int i = 1; i <= store::ActorSlots; ++i)
            r.Darsteller[std::size_t(i - 1)] = entry.values.at(Darsteller1 + i - 1).trimmed();
        r.Regisseur = orUnknown(value(Regisseur));
        r.Filmlaenge = number(Filmlaenge, 0);
        r.Fsk = number(Fsk, 0);
        // ErrorDesc and Reserve are kept as given, untrimmed.
        r.ErrorDesc = value(ErrorDesc);
        r.DiscCount = number(DiscCount, 1);
        r.Note = number(Note, 0);
        r.InUse = true;
        r.Reserve = value(Reserve);
        r.Herkunft = orUnknown(value(Herkunft));
        r.Quelle = orUnknown(value(Quelle));
        r.LastEdit = now;
        // A side-file name is taken only when the side-file rule accepts it and neither the
        // database nor an earlier record of this import uses it; otherwise a note is added and the
        // field is not set from the source.
        for (auto [field, member] : {std::pair{Imagename, &store::FilmRecord::Imagename},
                                     std::pair{DescFile, &store::FilmRecord::DescFile}}) {
            const QString name = value(field).trimmed();
            if (name.isEmpty())
                continue;
            if (!store::isSafeSideFileName(name)) {
                report.note(QStringLiteral("%1 ist kein Dateiname im Bildordner, nicht übernommen")
                                .arg(importFields().at(field)),
                            entry.line);
            } else if (target.sideFileNames.contains(name)) {
                report.note(QStringLiteral("%1 gehört schon einem anderen Eintrag, nicht übernommen")
                                .arg(importFields().at(field)),
                            entry.line);
            } else {
                r.*member = name;
            }
        }
        // asStored runs only when some text would change, cut to its capacity or with characters
        // outside Windows-1252 replaced; the count for the report was taken before.
        if (!fitsAsStored(r))
            r = editing::asStored(r);
        // A name cut to the field's capacity may now equal one in use.
        for (QString* name : {&r.Imagename, &r.DescFile}) {
            if (!name->isEmpty() && target.sideFileNames.contains(*name))
                name->clear();
            if (!name->isEmpty())
                target.sideFileNames.insert(*name);
        }
        report.addReplaced(replaced, entry.line);
        target.highestNr = std::max(target.highestNr, r.Nr);
        records.append(std::move(r));
        if (kept)
            kept->append(index);
    }
    // The added count is the number of records built, not the number of entries given.
    report.setAdded(records.size());
    return records;
}

} // namespace exchange
