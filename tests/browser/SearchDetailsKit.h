#pragma once

// Fixture pieces shared by the search and details tests: an open database
// whose working copy and image folder live in a temp folder of the test.

#include "support/DatabaseFiles.h"
#include "support/Records.h"
#include "support/RecordingShell.h"

#include "platform/OleDate.h"
#include "support/ScriptedPrompter.h"
#include "settings/ConfigT.h"
#include "store/Database.h"
#include "store/DatabaseView.h"
#include "store/FilmRecord.h"
#include "store/HeaderScan.h"
#include "store/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/SilentDatabaseView.h"
#include "support/FileBytes.h"

using testsupport::headerRecord;
using testsupport::RecordingShell;

// The common record builder; number 1 unless the test needs another.
inline store::FilmRecord film(const QString& name, qint32 nr = 1)
{
    return testsupport::film(name, nr);
}

// An open database: the header record at index 0, then the given entries
// in the working copy; the image folder exists.
struct OpenDatabase {
    QTemporaryDir dir;
    ConfigT config;
    platform::ScriptedPrompter prompter;
    SilentView view;
    store::Database database{config, prompter, view, QStringLiteral("1.0.5.2")};

    OpenDatabase()
    {
        config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
        QDir().mkpath(config.tempDirectory);
        adopt(dir.filePath(QStringLiteral("Sammlung (Image Folder)/")));
        setEntries({});
    }

    // Opens the working copy in the temp folder with the given image folder.
    void adopt(const QString& imageFolder)
    {
        store::AdoptedCopy copy;
        copy.databasePath = dir.filePath(QStringLiteral("Sammlung.fmz"));
        copy.workingCopyPath = config.tempDirectory + QStringLiteral("Sammlung.fmz");
        copy.imageFolder = imageFolder;
        copy.loaded = false;
        database.adoptWorkingCopy(copy);
        QDir().mkpath(database.imageFolder());
    }

    void setEntries(const QList<store::FilmRecord>& entries)
    {
        testsupport::writeWorkingCopy(database.workingCopyPath(), entries);
    }

    QString imagePath(const QString& name) const { return database.imageFolder() + name; }
};
