#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct ConfigT;
namespace store {
class Database;
}

namespace browser::details {

// What a details command leaves for the page to show.
struct DetailsShown {
    qint64 recordIndex = -1;
    QString pagePath; // the written "Details.html"
    QString caption; // "Details zu " + name
    // Set when the gallery should select this cover: the cover file exists
    // and "Display Browser Thumbnails" is on.
    std::optional<QString> coverToSelect;
};

// The details command `InhaltDblClick` without widgets: reads the entry,
// turns its description into HTML, writes the page file and adds it to the
// database's temp-file list. Also keeps the remembered gallery entry.
class DetailsCommand {
public:
    DetailsCommand(const ConfigT& config, store::Database& database);

    // The record index chosen by a double click in the gallery, -1 for none.
    qint64 galleryEntry = -1;

    // The page file: "Temp Directory" (or the system temp folder) + "Details.html".
    QString pagePath() const;

    // Shows the remembered gallery entry or, when there is none, the entry
    // with the selected row's key. Nothing happens (and nothing is
    // returned) when neither is there. Throws platform::FileError when the
    // working copy, the description or the page file fails; the page file
    // written last is then left as it was.
    std::optional<DetailsShown> run(std::optional<qint64> selectedKey);

    // The description's HTML made by the last run (held until the next one).
    const QString& descriptionFragment() const { return m_fragment; }

private:
    const ConfigT& m_config;
    store::Database& m_database;
    QString m_fragment;
};

// The description's HTML fragment for one description file; a missing file
// gives the fragment of "Keine Beschreibung vorhanden.". Throws
// platform::FileError when an existing file cannot be read.
QString descriptionFragmentFor(const QString& imageFolder, const QString& descFile);

// The gallery's double click: the record index of the first record whose
// `Imagename` equals the file name (exact, case-sensitive; every record is
// tested, deleted ones included), or -1. Throws platform::FileError.
qint64 findRecordByImageName(const QString& workingCopyPath, const QString& fileName);

} // namespace browser::details
