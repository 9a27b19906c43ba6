#pragma once

#include "store/FilmRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace browser::details {

inline constexpr char PageFileName[] = "Details.html";
// Caption of the details page while it shows no entry.
inline constexpr char NoEntryCaption[] = "Kein Eintrag Eingelesen.";
// The description shown for an entry without description file.
inline constexpr char NoDescriptionLine[] = "Keine Beschreibung vorhanden.";

// "Details zu " + name: the caption while the page shows an entry.
QString detailsCaption(const QString& name);

// What the page shows besides the record.
struct PageContext {
    QString imageFolder; // with trailing "/"; the cover is image folder + `Imagename`
    QString descriptionFragment; // HTML of the description (RTFtoHTML)
    int accessMode = 0; // the lending block and "Herkunft" only in full access (25)
};

// The lines of the details page, without line ends. Record texts are
// inserted HTML-escaped, so a name like "<Ohne Titel>" or "Tom & Jerry"
// reads as it was entered; the description fragment is HTML already and
// goes in as it is.
QStringList detailsPageLines(const store::FilmRecord& record, const PageContext& context);

// The page file's bytes: every line ended by CR LF, Windows-1252. A
// character the code page has no byte for is written as a numeric
// character reference instead of "?", so the viewer still shows it.
QByteArray detailsPageBytes(const QStringList& lines);

// Writes the page file for one record in one replacement: the file is the
// old page or the whole new one. Throws platform::FileError.
void WriteDetailsPage(const store::FilmRecord& record, const QString& path, const PageContext& context);

} // namespace browser::details
