#pragma once

#include "editing/EditorFields.h"

#include "store/FilmRecord.h"

#include <QDate>
#include <QString>
#include <optional>

// The entry editor's data transforms between a FilmRecord and the editor's
// fields. No files are touched here except by lowestFreeNumber.
namespace editing {

inline const QString Unbekannt = QStringLiteral("Unbekannt");
inline const QString NichtVerliehen = QStringLiteral("Nicht verliehen.");

// FelderLeeren: every field to its cleared value, the drop-downs to the
// value lists. The description box and the cover preview are the caller's.
void FelderLeeren(EditorFields& fields, const EditorLists& lists, double now);

// DatenSetzen for the fields a record fills directly (the cover status and
// the description file need the image folder and are the caller's). The
// fields are expected cleared, so actors are not added twice.
void DatenSetzen(EditorFields& fields, const store::FilmRecord& stored, const EditorLists& lists);

// An entry can be saved only with a name and a medium number above 0.
bool canSave(const EditorFields& fields);

// The record a save writes, from the stored record (or the blank one of a
// new entry) and the fields: texts cut to their capacity, empty genre,
// format, origin, source and director stored as "Unbekannt", an empty
// borrower as "Nicht verliehen.", actors into slots in list order,
// LastEdit := now, InUse := 1. DescFile stays as in base.
store::FilmRecord recordFromFields(const EditorFields& fields, store::FilmRecord base, double now);

// The record a new entry starts from: OnlineAbgleich 1 January 2008, which
// stands for "never matched online".
store::FilmRecord newEntryBase();

// The record exactly as the file will hold it (texts cut, characters
// outside Windows-1252 as "?"), so a list row built from it shows what is
// stored.
store::FilmRecord asStored(const store::FilmRecord& record);

// "<- Berechnen": the lowest number from 1 up that no record of the working
// copy carries (deleted entries and the header included). Empty when none
// fits into a medium number.
std::optional<qint32> lowestFreeNumber(const QString& workingCopyPath);

// The rating icon of the main window's picture list: Note + 75.
inline int ratingIcon(int note)
{
    return note + 75;
}

// A date picker shows the date only but holds a date-time: when the date
// shown is still the one held, the held value stays exact; another date
// keeps the held time of day.
double withPickedDate(const QDate& shown, double held);

} // namespace editing
