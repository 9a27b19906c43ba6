#pragma once

#include "store/HeaderBlock.h"
#include "store/Progress.h"
#include "store/SideFiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QTextDocument;

// Files of program versions up to 1.0.4.7 hold larger records in one of
// three old layouts (see oldLayoutOf). ConvertDatabase rewrites such a file
// into the current 1832-byte layout; the oldest layouts keep each film's
// description as plain text inside the record, which becomes an RTF file in
// the image folder.
namespace store {

// What the conversion shows while it runs: the progress of the records, and
// now and then the description being converted (the text and the document
// written from it). Both are called at most every 50 ms.
struct ConversionDisplay {
    std::function<void(qint64 done, qint64 total)> progress;
    std::function<void(const QString& text, const QTextDocument& document)> description;
};

struct ConversionOptions {
    QString fileVersion; // what the version probe found
    QString imageFolder; // where converted descriptions go (created when missing)
    QString loadVersion; // goes into the header's Name until the save rewrites it
    QDateTime now; // the online-match date of every entry; names of descriptions
    RandomSource random; // the four digits of description names
    ConversionDisplay display;
};

// The old layout a file is converted from: the one its version names,
// unless the file's first record fits only the current layout (a current
// file that lost its header has no "LV@" and so counts as "0.0.0.0");
// converting that as layout 1 would turn every entry into garbage, so it
// stays as it is (0). `head` is the file's first LongestRecordSize bytes.
int conversionLayout(const QString& fileVersion, QByteArrayView head);

struct ConversionResult {
    int layout = 0; // 0: nothing to convert (see conversionLayout), nothing was touched
    qint64 records = 0; // whole old records converted
    qint64 bytesNotRead = 0; // a record cut short at the end of the file
    QStringList descriptionFiles; // names written into the image folder
};

// Converts the file at `path` in place: the new records are written beside
// it and renamed over it in one step once every record is written, and the
// description files join the image folder just before that rename. A
// failure (FileError) leaves the file byte for byte as it was and no new
// description in the image folder.
ConversionResult ConvertDatabase(const QString& path, const ConversionOptions& options);

// The description file of one old entry: "" for an empty text or one that
// holds "KEINE" or "BESCHREIBUNG" in any case. Otherwise the document gets
// one paragraph per line (lines end at CR LF, CR or LF) and is returned as
// RTF, as the rich-edit control writes it.
bool hasDescription(const QString& text);
void descriptionDocument(const QString& text, QTextDocument& document);
QByteArray ExportDescription(const QString& text);

// The properties in the header records of an old-layout file (the last
// header decides), for checking a password before converting. found is
// false when there is none.
struct OldHeaderScan {
    Propertys props;
    bool found = false;
};
OldHeaderScan scanOldHeaders(const QString& path, int layout);

// An old record from the fields of a current one, for the generator of old
// collections and for tests. `description` goes into the inline text of
// layouts 1 and 2 (cut to 5000 characters); the header record's property
// block goes where the old layouts keep it.
QByteArray encodeOldRecord(int layout, const FilmRecord& record, const QString& description = {});

} // namespace store
