#pragma once

// Fixture pieces shared by the search and details tests: an open database
// whose working copy and image folder live in a temp folder of the test,
// and recording fakes of the window's interfaces.

#include "browser/BrowserShell.h"

#include "platform/OleDate.h"
#include "platform/ScriptedPrompter.h"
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

class RecordingShell : public browser::BrowserShell {
public:
    QStringList errors;
    QStringList messages;
    int progressBegun = 0;
    int progressEnded = 0;
    std::function<void()> onKeepAlive;

    void setStatus(platform::Panel, const QString&, platform::StatusIcon) override {}
    void setChangedPanelAsButton(bool) override {}
    void beginProgress(int) override { ++progressBegun; }
    void setProgress(int) override {}
    void endProgress() override { ++progressEnded; }
    void keepAlive() override
    {
        if (onKeepAlive)
            onKeepAlive();
    }
    void setSaveEnabled(bool) override {}
    void setLendingCaption(const QString&) override {}
    void closeSplash() override {}
    void Nachricht(const QString& text, const QString&) override { messages << text; }
    void writeSettings() override {}
    void showError(const QString& text) override { errors << text; }
};

inline store::FilmRecord film(const QString& name, qint32 nr = 1)
{
    store::FilmRecord record;
    record.Name = name;
    record.Nr = nr;
    record.InUse = true;
    return record;
}

inline store::FilmRecord headerRecord()
{
    store::FilmRecord record;
    record.Nr = store::HeaderNr;
    record.InUse = false;
    return record;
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
        store::WorkingCopy::createEmpty(database.workingCopyPath());
        store::WorkingCopy copy(database.workingCopyPath());
        copy.append(headerRecord());
        for (const store::FilmRecord& entry : entries)
            copy.append(entry);
    }

    QString imagePath(const QString& name) const { return database.imageFolder() + name; }
};
