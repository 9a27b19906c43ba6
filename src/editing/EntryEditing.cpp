/*
 * Converts between a stored FilmRecord and the editor's fields, and keeps the state of the
 * editor's drop-down boxes. FelderLeeren resets every field and reloads each ComboState from the
 * value lists, and DatenSetzen then copies a stored record over them, so the two run in that
 * order. recordFromFields goes the other way: it fills empty choice texts with the default strings
 * and passes the result through asStored, an encode and decode round trip. lowestFreeNumber scans
 * the working copy read-only, and withPickedDate merges a picked date into a held OLE date-time.
 */
#include "editing/EntryEditing.h"

#include "platform/OleDate.h"
#include "store/WorkingCopy.h"

#include <QCollator>
#include <QSet>
#include <algorithm>
#include <limits>

namespace editing {

namespace {

QString orDefault(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

// A stable sort under a German collator that ignores case, so items that differ only in case keep
// their list order.
void sortCaseInsensitive(QStringList& items)
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

// Linear search over upper-cased copies; the first match wins, so "drama" finds "Drama", and -1
// means no match.
int indexOfUpperCased(const QStringList& items, const QString& text)
{
    const QString key = text.toUpper();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).toUpper() == key)
            return i;
    }
    return -1;
}

} // namespace

// The text need not be one of the items; the selection is always cleared, so a later selectStored
// decides what is picked.
void ComboState::reset(const QStringList& list, const QString& newText)
{
    items = list;
    if (sorted)
        sortCaseInsensitive(items);
    text = newText;
    selected = -1;
}

void ComboState::selectStored(const QString& stored)
{
    if (stored.isEmpty()) {
        // An empty item in the drop-down would show nothing; the text alone
        // saves the same way.
        text.clear();
        selected = -1;
        return;
    }
    int index = indexOfUpperCased(items, stored);
    // A value not in the list is appended so it can be selected. After a re-sort it is looked up
    // again because the sort may have moved it; that second search cannot fail, since the value
    // was just added.
    if (index < 0) {
        items.append(stored);
        if (sorted)
            sortCaseInsensitive(items);
        index = indexOfUpperCased(items, stored);
    }
    selected = index;
    // The text takes the item's spelling, so a stored "drama" shows as the listed "Drama".
    text = items.at(index);
}

void FelderLeeren(EditorFields& f, const EditorLists& lists, double now)
{
    f.DescFile.clear();
    f.Name.clear();
    f.Nr = 0;
    f.Genre.reset(lists.genres, Unbekannt);
    f.TotalView = 0;
    f.DiscCount = 1;
    f.Format.reset(lists.formats, Unbekannt);
    f.LastView = now;
    f.GetOut = false;
    f.GetOutTo.reset(lists.borrowers, Unbekannt);
    f.GetOutAt = now;
    f.ErrorCount = 0;
    f.ErrorDesc.clear();
    f.Note = 1;
    f.LastEdit = now;
    f.Quelle.reset(lists.sources, Unbekannt);
    f.Herkunft.reset(lists.origins, Unbekannt);
    f.Stereo = f.Dolby = f.Audio = f.Subtitles = false;
    f.Regisseur = Unbekannt;
    f.Darsteller.clear();
    // -1 stands for no actor selected; RemoveClick treats any out-of-range index the same way.
    f.selectedActor = -1;
    f.DarstellerName = Unbekannt;
    f.Jahr = 1981;
    f.cover = CoverState{};
    f.Imagename.clear();
    f.Fsk = 0;
    f.Filmlaenge = 0;
}

void DatenSetzen(EditorFields& f, const store::FilmRecord& stored, const EditorLists& lists)
{
    // An empty stored borrower shows as "Nicht verliehen."; recordFromFields maps an empty text
    // back to the same string.
    const QString borrower = orDefault(stored.GetOutTo, NichtVerliehen);

    f.Name = stored.Name;
    f.Nr = stored.Nr;
    f.Stereo = stored.Stereo;
    f.Dolby = stored.Dolby;
    f.Audio = stored.Audio;
    f.Subtitles = stored.Subtitles;
    f.Regisseur = stored.Regisseur;
    f.Jahr = stored.Jahr;
    f.Imagename = stored.Imagename;
    f.Fsk = stored.Fsk;

    for (const QString& actor : stored.Darsteller) {
        // Empty actor slots are skipped, and the list stops at MaxActors. Because this appends, a
        // second call without clearing would add the actors again.
        if (!actor.isEmpty() && f.Darsteller.size() < EditorFields::MaxActors)
            f.Darsteller.append(actor);
    }

    // Only the genre list is reloaded here, and the text FelderLeeren set is kept; the other boxes
    // keep the lists they were given when the fields were cleared.
    f.Genre.reset(lists.genres, f.Genre.text);
    f.Genre.selectStored(stored.Genre);
    f.Format.selectStored(stored.Format);
    f.GetOutTo.selectStored(borrower);
    f.Herkunft.selectStored(stored.Herkunft);
    f.Quelle.selectStored(stored.Quelle);

    f.TotalView = stored.TotalView;
    f.DiscCount = stored.DiscCount;
    f.LastView = stored.LastView;
    f.GetOut = stored.GetOut;
    f.GetOutAt = stored.GetOutAt;
    f.ErrorCount = stored.ErrorCount;
    f.ErrorDesc = stored.ErrorDesc;
    f.Note = stored.Note;
    f.LastEdit = stored.LastEdit;
    f.Filmlaenge = stored.Filmlaenge;
}

bool canSave(const EditorFields& fields)
{
    return !fields.Name.isEmpty() && fields.Nr > 0;
}

store::FilmRecord recordFromFields(const EditorFields& f, store::FilmRecord r, double now)
{
    r.LastView = f.LastView;
    r.TotalView = f.TotalView;
    r.LastEdit = now;
    r.Name = f.Name;
    r.Nr = f.Nr;
    r.Genre = orDefault(f.Genre.text, Unbekannt);
    r.Fsk = f.Fsk;
    r.GetOut = f.GetOut;
    r.GetOutTo = orDefault(f.GetOutTo.text, NichtVerliehen);
    r.GetOutAt = f.GetOutAt;
    r.ErrorCount = f.ErrorCount;
    r.Format = orDefault(f.Format.text, Unbekannt);
    r.ErrorDesc = f.ErrorDesc;
    r.DiscCount = f.DiscCount;
    r.Note = f.Note;
    r.InUse = true;
    r.Herkunft = orDefault(f.Herkunft.text, Unbekannt);
    r.Quelle = orDefault(f.Quelle.text, Unbekannt);
    r.Stereo = f.Stereo;
    r.Dolby = f.Dolby;
    r.Audio = f.Audio;
    r.Subtitles = f.Subtitles;
    r.Regisseur = orDefault(f.Regisseur, Unbekannt);
    r.Jahr = f.Jahr;
    r.Imagename = f.Imagename;

    // All slots are emptied first, so a shorter actor list leaves no names from the base record;
    // names beyond ActorSlots are dropped.
    r.Darsteller.fill(QString());
    for (int i = 0; i < store::ActorSlots && i < f.Darsteller.size(); ++i)
        r.Darsteller[std::size_t(i)] = f.Darsteller.at(i);

    r.Filmlaenge = f.Filmlaenge;
    return asStored(r);
}

store::FilmRecord newEntryBase()
{
    store::FilmRecord record;
    // Only OnlineAbgleich is set here; every other field keeps FilmRecord's defaults.
    record.OnlineAbgleich = platform::toOleDate(QDate(2008, 1, 1));
    return record;
}

store::FilmRecord asStored(const store::FilmRecord& record)
{
    // Encodes to the file's byte layout and decodes back, so the result holds only what that
    // layout can store.
    return store::decodeRecord(store::encodeRecord(record).constData());
}

std::optional<qint32> lowestFreeNumber(const QString& workingCopyPath)
{
    // Collects the number of every record the walk visits. With no records, largest stays 0 and
    // the answer is 1.
    QSet<qint32> taken;
    qint64 largest = 0;
    store::WorkingCopy(workingCopyPath, store::WorkingCopy::Mode::ReadOnly)
        .forEachRecord([&](qint64, const char* record) {
            const qint32 nr = store::rawNr(record);
            taken.insert(nr);
            largest = std::max<qint64>(largest, nr);
            return true;
        });
    // Counted in 64 bits: a number at the int32 limit must not wrap the search.
    const qint64 last = std::min<qint64>(largest + 10, std::numeric_limits<qint32>::max());
    for (qint64 k = 1; k <= last; ++k) {
        if (!taken.contains(qint32(k)))
            return qint32(k);
    }
    return std::nullopt;
}

double withPickedDate(const QDate& shown, double held)
{
    const QDateTime heldDateTime = platform::fromOleDate(held);
    // The held value comes back unchanged, to the fraction of a second, when the shown date is
    // invalid or is the held calendar day. Otherwise the new day gets the held time, for instance
    // 14:30 on the next day, or midnight when the held value is invalid.
    if (!shown.isValid() || (heldDateTime.isValid() && heldDateTime.date() == shown))
        return held;
    const QTime time = heldDateTime.isValid() ? heldDateTime.time() : QTime(0, 0);
    return platform::toOleDate(shown, time);
}

} // namespace editing
