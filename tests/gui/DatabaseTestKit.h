#pragma once

// Fixture pieces for driving the open-database layer without a screen: a
// view that records what it was asked to show, and database files built
// with the store's own writer.

#include "store/Database.h"
#include "store/DatabaseView.h"
#include "store/DatabaseWriter.h"
#include "store/FilmRecord.h"
#include "store/WorkingCopy.h"

#include "support/ScriptedPrompter.h"
#include "settings/ConfigT.h"
#include "support/DatabaseFiles.h"
#include "support/FileBytes.h"
#include "support/Records.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

constexpr auto ProgramVersion = "1.0.5.2";

class RecordingView : public store::DatabaseView {
public:
    QStringList calls; // method names in call order
    QMap<platform::Panel, QString> panelText;
    QMap<platform::Panel, platform::StatusIcon> panelIcon;
    QStringList recentMenu;
    int progressMaximum = -1;
    int keepAlives = 0;
    QList<bool> changedFlagsShown; // every showChangedFlag, in order

    int count(const char* call) const { return calls.count(QLatin1String(call)); }

    void enabledButtons() override { calls << "enabledButtons"; }
    void disabledButtons() override { calls << "disabledButtons"; }
    // Runs while the list is refreshed, as the list's full pass would.
    std::function<void()> onRefresh;
    void refreshList() override
    {
        calls << "refreshList";
        if (onRefresh)
            onRefresh();
    }
    void clearBrowser() override { calls << "clearBrowser"; }
    // Runs after every status text, as the window would show it.
    std::function<void(platform::Panel, const QString&)> onStatus;
    void setStatus(platform::Panel panel, const QString& text, platform::StatusIcon icon) override
    {
        panelText[panel] = text;
        panelIcon[panel] = icon;
        if (onStatus)
            onStatus(panel, text);
    }
    void setChangedPanelAsButton(bool) override { calls << "setChangedPanelAsButton"; }
    void showChangedFlag(bool changed) override { changedFlagsShown << changed; }
    void beginProgress(int maximum) override
    {
        calls << "beginProgress";
        progressMaximum = maximum;
    }
    void setProgress(int) override { }
    void endProgress() override { calls << "endProgress"; }
    void showConversionProgress(bool visible) override
    {
        calls << (visible ? "showConversion" : "hideConversion");
    }
    void rebuildRecentMenu(const QStringList& paths) override
    {
        calls << "rebuildRecentMenu";
        recentMenu = paths;
    }
    void closeMainWindow() override { calls << "closeMainWindow"; }
    void keepAlive() override { ++keepAlives; }
};

// One database with its settings, prompter and view in a temp folder of its
// own; the working copies go to "temp/" inside it.
struct DatabaseFixture {
    QTemporaryDir dir;
    ConfigT config;
    platform::ScriptedPrompter prompter;
    RecordingView view;
    store::Database database{config, prompter, view, QString::fromLatin1(ProgramVersion)};

    DatabaseFixture()
    {
        config.securityQuestions = true;
        config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
        QDir().mkpath(config.tempDirectory);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // "Laden" with the given file chosen in the dialog; `answers` scripts
    // what the load asks after the dialog.
    void laden(const QString& file, const std::function<void()>& answers = {})
    {
        prompter.answerFile(file);
        if (answers)
            answers();
        database.Laden1Click();
    }
};

// The common record builder, numbered in the order made, with its side files.
inline store::FilmRecord film(const QString& name, const QString& cover = {}, const QString& desc = {})
{
    static qint32 number = 0;
    store::FilmRecord record = testsupport::film(name, ++number);
    record.Imagename = cover;
    record.DescFile = desc;
    return record;
}

inline store::Propertys properties(const QString& rw = {}, const QString& ro = {})
{
    store::Propertys props;
    props.Version = QString::fromLatin1(ProgramVersion);
    props.Author = QStringLiteral("Tester");
    props.CDate = QStringLiteral("01.02.2024");
    props.CTime = QStringLiteral("10:11:12");
    props.RwPasswort = rw;
    props.RoPasswort = ro;
    return props;
}

// A database file as the program writes it, with the properties and the
// program version of these tests unless told otherwise.
inline void writeDatabaseFile(const QString& path, const QList<store::FilmRecord>& entries,
                              const store::Propertys& props = properties(),
                              const QString& version = QString::fromLatin1(ProgramVersion))
{
    testsupport::writeDatabaseFile(path, entries, props, version);
}

// Names of the live entries of a file, in file order, and its header count.
struct FileContent {
    QStringList names;
    int headers = 0;
};

inline FileContent contentOf(const QString& path)
{
    FileContent content;
    const store::WorkingCopy copy(path, store::WorkingCopy::Mode::ReadOnly);
    copy.forEachRecord([&](qint64, const char* raw) {
        const store::FilmRecord record = store::decodeRecord(raw);
        switch (store::kindOf(record)) {
        case store::RecordKind::Header:
            ++content.headers;
            break;
        case store::RecordKind::Live:
            content.names << record.Name;
            break;
        case store::RecordKind::Deleted:
            break;
        }
        return true;
    });
    return content;
}
