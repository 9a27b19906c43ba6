#pragma once

#include "store/FilmRecord.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Export of entries as JSON or CSV, shared by `fimbrel-cli export` and the
// program's "Exportieren ...". Each column is one ExportField, so a
// further column (a description as text, say) is one more entry in the list
// handed to the writer.
namespace exchange {

struct ExportEntry {
    qint64 index; // record index in the file
    const store::FilmRecord& film;
    QString imageFolder;
};

struct ExportField {
    QString name;
    // Values: int, bool, QString, double, QStringList; a null QVariant is
    // "no value" (JSON null, empty CSV cell).
    std::function<QVariant(const ExportEntry&)> value;
    int listSize = 0; // > 0: a list, spread over that many CSV columns
};

enum class DateStyle { Iso, Raw };
// "Index" followed by every field of the record under its own name, in
// layout order; PropBlock and PropBlockLen belong to the header and are left
// out. Dates as ISO 8601 local time or as the stored OLE number.
QList<ExportField> recordFields(DateStyle dates);

// "Beschreibung": the entry's description file as plain text (one line per
// paragraph) or as the HTML fragment of the details page; empty when the
// entry has no description file or it cannot be read. A file that is there
// but cannot be read, or that the side-file rule refuses (a FIFO, a link out
// of the image folder, more than 64 MB), is handed to problems with the
// German reason.
enum class DescriptionStyle { PlainText, Html };
using ProblemSink = std::function<void(const QString& path, const QString& reason)>;
ExportField descriptionField(DescriptionStyle style, const ProblemSink& problems = {});

enum class ExportFormat { Json, Csv };

class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void begin() = 0;
    virtual void add(const ExportEntry& entry) = 0;
    virtual void end() = 0;
};

std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format, QIODevice& out,
                                               const QList<ExportField>& fields);

} // namespace exchange
