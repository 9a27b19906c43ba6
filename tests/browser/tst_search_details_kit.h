#pragma once

// Fixture pieces shared by the search and details tests: an open database
// whose working copy and image folder live in a temp folder of the test,
// and recording fakes of the window's interfaces.

#include "browser/BrowserShell.h"

#include "platform/OleDate.h"
#include "platform/ScriptedPrompter.h"
#include "settings/ConfigT.h"
#include "store/DatabaseSession.h"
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

    void setStatus(int, const QString&, StatusIcon) override {}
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
    store::DatabaseSession session{config, prompter, view, QStringLiteral("1.0.5.2")};

    OpenDatabase()
    {
        config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
        QDir().mkpath(config.tempDirectory);
        session.databasePath = dir.filePath(QStringLiteral("Sammlung.fmz"));
        session.imageFolder = dir.filePath(QStringLiteral("Sammlung (Image Folder)/"));
        QDir().mkpath(session.imageFolder);
        session.workingCopyPath = config.tempDirectory + QStringLiteral("Sammlung.fmz");
        session.accessMode = store::FullAccess;
        session.open = true;
        setEntries({});
    }

    void setEntries(const QList<store::FilmRecord>& entries)
    {
        store::WorkingCopy::createEmpty(session.workingCopyPath);
        store::WorkingCopy copy(session.workingCopyPath);
        copy.append(headerRecord());
        for (const store::FilmRecord& entry : entries)
            copy.append(entry);
    }

    QString imagePath(const QString& name) const { return session.imageFolder + name; }
};
