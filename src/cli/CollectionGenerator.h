#pragma once

#include "store/Progress.h"

#include <QByteArray>
#include <QString>

// Synthetic collections for benchmarks and demonstrations. Everything,
// time stamps included, follows from the seed, so the same seed gives the
// same database file and the same side files.
namespace cli {

struct GeneratorOptions {
    qint64 count = 100; // film records, deleted ones included
    quint64 seed = 1;
    qint64 descriptions = 0; // RTF description files to write
    // About this many bytes of RTF per description file: paragraphs of
    // formatted text as the rich-edit box saves them. 0: a few short lines.
    qint64 descriptionSize = 0;
    qint64 covers = 0; // JPEG cover files to write
    int coverWidth = 60; // pixels of each cover
    int coverHeight = 90;
    QString programVersion; // goes into the header record
    // 0: the current layout. 1-3: the old layout of that number, with a
    // header naming an old version of its range; layouts 1 and 2 keep the
    // descriptions as inline text (some saying there is none), layout 1
    // has no covers.
    int layout = 0;
};

// The version an old collection of the layout names in its header.
QString oldLayoutVersion(int layout);

struct GeneratorResult {
    qint64 liveEntries = 0;
    qint64 deletedEntries = 0;
    qint64 descriptionFiles = 0;
    qint64 coverFiles = 0;
    qint64 removedSideFiles = 0; // of the database replaced
};

// Writes the database file (header record first) in one atomic step and
// the side files into its image folder: they are written into a staging
// folder beside it and moved in just before the database file, so a failure
// leaves neither. Replacing a database removes the side files it named
// (not those the new one names, and none when another database file shares
// the image folder). Throws platform::FileError.
GeneratorResult generateCollection(const QString& databasePath, const GeneratorOptions& options,
                                   const store::Progress& progress = {});

// A description as the rich-edit control saves it: one paragraph per line.
QByteArray richEditRtf(const QString& text);

// The largest --description-size: the side-file rule reads at most 64 MB.
inline constexpr qint64 MaxDescriptionSize = 32LL * 1024 * 1024;

} // namespace cli
