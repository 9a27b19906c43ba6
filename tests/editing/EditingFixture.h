/*
 * Runs a store::Database over a fresh working copy so that editing tests need no window. The
 * constructor puts the temp directory inside a QTemporaryDir and adopts a working copy there. It
 * then creates the image folder and writes the given records into the working copy. read, count
 * and rawBytes open that file anew on each call, so they see whatever the database wrote last. The
 * film helper fills the fields the editor shows, so a saved record can be compared field by field.
 */
#pragma once

// An open database without a screen: a working copy built from records in a
// temp folder of its own, the database around it, settings and a scripted
// prompter. Records written are checked by reading the working copy back.

#include "store/Database.h"
#include "store/DatabaseView.h"
#include "store/FilmRecord.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "platform/OleDate.h"
#include "support/ScriptedPrompter.h"
#include "settings/ConfigT.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/DatabaseFiles.h"
#include "support/FileBytes.h"
#include "support/Records.h"
#include "support/SilentDatabaseView.h"

struct OpenDatabase {
    QTemporaryDir dir;
    ConfigT config;
    platform::ScriptedPrompter prompter;
    SilentView view;
    // Declared after config, prompter and view because members are built in declaration order and
    // the database is constructed from those three.
    store::Database database{config, prompter, view, QStringLiteral("1.0.5.2")};

    explicit OpenDatabase(const QList<store::FilmRecord>& records = {})
    {
        // The trailing slash matters: the working copy path below is made by appending the file
        // name directly to this string.
        config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
        QDir().mkpath(config.tempDirectory);
        store::AdoptedCopy opened;
        opened.databasePath = dir.filePath(QStringLiteral("Sammlung.fmz"));
        opened.workingCopyPath = config.tempDirectory + QStringLiteral("Sammlung.fmz");
        opened.props.Author = QStringLiteral("Tester");
        opened.loaded = false;
        database.adoptWorkingCopy(opened);
        QDir().mkpath(database.imageFolder());
        // The records go to the path the database reports after adopting, so the fixture and the
        // database use the same file.
        testsupport::writeWorkingCopy(database.workingCopyPath(), records, false);
    }

    store::FilmRecord read(qint64 index) const
    {
        // A fresh read-only WorkingCopy per call, so the result reflects what is on disk now and
        // not any state the database holds.
        return store::WorkingCopy(database.workingCopyPath(), store::WorkingCopy::Mode::ReadOnly).read(index);
    }
    qint64 count() const
    {
        return store::WorkingCopy(database.workingCopyPath(), store::WorkingCopy::Mode::ReadOnly).count();
    }
    QByteArray rawBytes() const
    {
        QFile file(database.workingCopyPath());
        // An unreadable file yields an empty array, which then fails a comparison with bytes taken
        // earlier instead of aborting.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString imageFile(const QString& name) const { return database.imageFolder() + name; }
    QString folder(const QString& name) const
    {
        // Creates the sub-folder under the temp directory and ends it with a slash so callers can
        // append file names.
        const QString path = dir.filePath(name) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }
};

// The common record builder with the values the editor shows and keeps.
inline store::FilmRecord film(const QString& name, qint32 nr)
{
    store::FilmRecord record = testsupport::film(name, nr);
    record.Genre = QStringLiteral("Drama");
    record.Format = QStringLiteral("DVD");
    record.Quelle = QStringLiteral("Kauf");
    record.Herkunft = QStringLiteral("USA");
    record.Regisseur = QStringLiteral("Wilder");
    record.GetOutTo = QStringLiteral("Nicht verliehen.");
    record.Jahr = 1959;
    record.Note = 4;
    record.DiscCount = 1;
    // Fixed dates let tests see whether a save replaced them; a new entry, for example, gets its
    // own OnlineAbgleich and a LastEdit taken from the clock.
    record.OnlineAbgleich = platform::toOleDate(QDate(2020, 5, 6), QTime(7, 8, 9));
    record.LastEdit = platform::toOleDate(QDate(2021, 1, 2));
    return record;
}
