/*
 * Drives writeDatabase and writeDatabaseAs from one working copy that mixes an old header, live
 * and deleted entries, an in-use entry with the header number and a trailing partial record.
 * initTestCase builds that copy once in m_dir, so every later test reads it and none may change
 * it. The tests check that a save holds a new header followed by the live records copied byte for
 * byte, that saving is repeatable, that a failed save leaves the old target and no extra files,
 * which side files Save As copies, and that progress calls are throttled.
 */
#include "store/DatabaseWriter.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "support/PermissionsApply.h"
#include "support/Records.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;

class TestDatabaseWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_workingCopy;
    // Version passed to every save; the written header's LoadVersion and its Name both carry it.
    const QString m_version = QStringLiteral("1.0.5.2");

    // Returns an empty array when the file can't be opened, so a comparison with a missing file
    // fails instead of throwing.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QVERIFY in a helper returns only from the helper, so a failed open is reported but the
    // calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Header properties whose Version and LoadVersion differ from m_version, so a test can see
    // that a save replaces only LoadVersion.
    static Propertys props()
    {
        Propertys p;
        p.Version = QStringLiteral("1.0.4.9");
        p.LoadVersion = QStringLiteral("1.0.4.9");
        p.Author = QStringLiteral("Erika");
        p.RoPasswort = QStringLiteral("lesen");
        p.CDate = QStringLiteral("24.12.2019");
        p.CTime = QStringLiteral("18:30:05");
        return p;
    }

    // Builds a numbered entry with its InUse flag; an empty cover or description name means the
    // entry has none.
    static FilmRecord film(int nr, bool inUse, const QString& cover = {}, const QString& desc = {})
    {
        FilmRecord r = testsupport::film(QStringLiteral("Film %1").arg(nr), nr);
        r.InUse = inUse;
        r.Imagename = cover;
        r.DescFile = desc;
        return r;
    }

    // An old header, live and deleted entries, a stray header-numbered
    // entry, and a trailing partial record.
    QString makeWorkingCopy(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        WorkingCopy::createEmpty(path);
        WorkingCopy copy(path);
        FilmRecord oldHeader;
        // WriteHeaderBlock turns the record into a header holding props(), the old header that a
        // save is expected to replace.
        WriteHeaderBlock(oldHeader, props());
        copy.append(oldHeader);
        copy.append(film(1, true, "c1.jpg", "d1"));
        copy.append(film(2, false, "c2.jpg", "d2"));
        // Entry 3 names a description that is never created in any test.
        copy.append(film(3, true, "", "fehlt.rtf"));
        // In use but carrying the header number; such a record is classed as deleted, so saves
        // drop it.
        copy.append(film(HeaderNr, true));
        // A cover name leading out of the image folder.
        copy.append(film(4, true, "../ausbruch.jpg"));
        QFile file(path);
        file.open(QIODevice::Append);
        // Fewer bytes than one record, so they are not counted as a record and the save leaves
        // them out.
        file.write(QByteArray(100, 'x'));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_workingCopy = makeWorkingCopy("arbeitskopie.fmz");
    }

    void writesHeaderThenLiveEntries()
    {
        const QString target = m_dir.filePath("Sammlung.fmz");
        const WriteResult result = writeDatabase(m_workingCopy, target, props(), m_version);
        // Entries 1, 3 and 4 are live; entry 2 is deleted and the header-numbered entry is not
        // live, so with the new header the file holds four records.
        QCOMPARE(result.liveEntries, 3);
        QCOMPARE(result.written.LoadVersion, m_version);

        const WorkingCopy saved(target, WorkingCopy::Mode::ReadOnly);
        QCOMPARE(saved.count(), 4);
        // Exactly four records long, so no trailing partial bytes are carried over.
        QCOMPARE(saved.fileSize(), 4 * RecordSize);
        QCOMPARE(int(kindOf(saved.read(0))), int(RecordKind::Header));
        // The header's Name carries the version between LV@ and a closing @.
        QCOMPARE(saved.read(0).Name, QStringLiteral("Interner Eintrag.LV@1.0.5.2@"));
        QCOMPARE(saved.read(1).Nr, 1);
        QCOMPARE(saved.read(2).Nr, 3);
        QCOMPARE(saved.read(3).Nr, 4);
        // Live records are copied byte for byte.
        QCOMPARE(saved.readRaw(2), WorkingCopy(m_workingCopy).readRaw(3));

        Propertys expected = props();
        expected.LoadVersion = m_version;
        // Reading the header back yields the props given, with only LoadVersion replaced by the
        // writer's version.
        QCOMPARE(scanHeaders(saved, Propertys()).props, expected);
    }

    void savingTwiceGivesIdenticalFiles()
    {
        const QString a = m_dir.filePath("a.fmz");
        const QString b = m_dir.filePath("b.fmz");
        writeDatabase(m_workingCopy, a, props(), m_version);
        writeDatabase(m_workingCopy, b, props(), m_version);
        // Byte-identical output means nothing in the saved file varies between two runs of the
        // same save.
        QCOMPARE(contents(a), contents(b));
        // A saved file saved again stays the same as well.
        writeDatabase(a, b, props(), m_version);
        QCOMPARE(contents(a), contents(b));
    }

    // clang-format off
    void failureLeavesOldFileIntact_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("working copy gone") << "gone";
        QTest::newRow("folder not writable") << "readonly";
        QTest::newRow("disk full") << "full";
        QTest::newRow("image folder is a file") << "imagefolder";
    }
    // clang-format on
    void failureLeavesOldFileIntact()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString target = dir.filePath("Sammlung.fmz");
        // The 30-character text repeated 100 times gives 3000 bytes, so a truncation or partial
        // overwrite of the target would show.
        const QByteArray old = QByteArray("alter Inhalt, der bleiben muss").repeated(100);
        writeFile(target, old);
        QString source = m_workingCopy;

        // Keeps the original file size limit so the disk-full case can restore it.
        struct rlimit saved { };
        // Emplaced only in the read-only case and reset after the save attempt.
        std::optional<PermissionsApply> permissions;
        if (how == "gone") {
            // A working copy path that doesn't exist, expected to give the not-found message
            // below.
            source = dir.filePath("weg.fmz");
        } else if (how == "readonly") {
            // Owner read and execute only, so no new file can be created in the target's folder.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            permissions.emplace();
        } else if (how == "full") {
            // A file size limit fails the write part-way, as a full disk does.
            source = dir.filePath("gross.fmz");
            // 2000 records, well over the 1 MiB limit set below, so the save fails part-way
            // through writing.
            writeFile(source, encodeRecord(film(1, true)).repeated(2000));
            // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring
            // it makes the write fail with an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            struct rlimit small = saved;
            small.rlim_cur = 1024 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        } else if (how == "imagefolder") {
            // imageFolderOf ends in a separator; chopping it gives the folder's own path, here
            // taken by a plain file so the folder can't be made.
            writeFile(imageFolderOf(target).chopped(1), "ich bin eine Datei");
        }

        bool threw = false;
        QString message;
        try {
            // Only writeDatabaseAs copies side files, so only it meets the blocked image folder.
            if (how == "imagefolder")
                writeDatabaseAs(source, target, m_dir.path(), props(), m_version);
            else
                writeDatabase(source, target, props(), m_version);
        } catch (const platform::FileError& e) {
            threw = true;
            message = e.message();
        }
        // The limit and permissions are restored before any check, because a failed QVERIFY
        // returns at once and would leave them set for later tests and for the temp dir's removal.
        if (how == "full")
            setrlimit(RLIMIT_FSIZE, &saved);
        permissions.reset();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(threw);
        QVERIFY(!message.isEmpty());
        if (how == "gone")
            QCOMPARE(message, QStringLiteral("Datei nicht gefunden"));
        QCOMPARE(contents(target), old);
        // No half-written file is left behind beside the target.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // Only the target, the oversized source and the file holding the image folder's name may
        // remain; any other name is a leftover and is printed.
        for (const QString& name : left)
            QVERIFY2(name == "Sammlung.fmz" || name == "gross.fmz" || name == "Sammlung (Image Folder)",
                     qPrintable(name));
    }

    void saveAsCopiesSideFilesOfCopiedEntries()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Alt.fmz");
        const QString sourceFolder = imageFolderOf(source);
        QDir().mkpath(sourceFolder);
        writeFile(sourceFolder + "c1.jpg", "cover 1");
        writeFile(sourceFolder + "d1", "{\\rtf1 eins}");
        writeFile(sourceFolder + "c2.jpg", "cover of a deleted entry");
        // A file outside the image folder, which entry 4's ../ cover would reach.
        writeFile(dir.filePath("ausbruch.jpg"), "outside the folder");

        const QString target = dir.filePath("Neu/Kopie.fmz");
        QDir().mkpath(dir.filePath("Neu"));
        const QString targetFolder = imageFolderOf(target);
        QDir().mkpath(targetFolder);
        // An older cover in the target folder that the save must overwrite.
        writeFile(targetFolder + "c1.jpg", "older cover, to be replaced");

        const WriteResult result =
            writeDatabaseAs(m_workingCopy, target, sourceFolder.chopped(1), props(), m_version);
        QCOMPARE(result.liveEntries, 3);
        // Only entry 1's c1.jpg and d1 are copied: entry 2 is deleted, entry 3's description
        // doesn't exist and entry 4's cover leads out of the folder.
        QCOMPARE(result.sideFilesCopied, 2);
        QCOMPARE(contents(targetFolder + "c1.jpg"), QByteArray("cover 1"));
        QCOMPARE(contents(targetFolder + "d1"), QByteArray("{\\rtf1 eins}"));
        QVERIFY(!QFile::exists(targetFolder + "c2.jpg"));
        QVERIFY(!QFile::exists(dir.filePath("Neu/ausbruch.jpg")));
        QCOMPARE(WorkingCopy(target).count(), 4);

        // Saving as into the folder it already uses copies nothing.
        const WriteResult again = writeDatabaseAs(target, target, targetFolder, props(), m_version);
        QCOMPARE(again.sideFilesCopied, 0);
        QCOMPARE(contents(targetFolder + "c1.jpg"), QByteArray("cover 1"));
    }

    // "Speichern als" copies side files under the rule every reader
    // follows: a FIFO (which would block the copy for ever) and a link out
    // of the image folder (whose target would land in the new folder) are
    // left behind; a link inside is copied as the file it names.
    void saveAsLeavesSideFilesOfTheWrongKindBehind()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Alt.fmz");
        const QString sourceFolder = imageFolderOf(source);
        QDir().mkpath(sourceFolder);
        writeFile(sourceFolder + "c1.jpg", "cover 1");
        writeFile(dir.filePath("geheim.txt"), "root:geheim");
        QCOMPARE(::mkfifo(QFile::encodeName(sourceFolder + "fifo.rtf").constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("geheim.txt"), sourceFolder + "aussen.rtf"));
        QVERIFY(QFile::link(sourceFolder + "c1.jpg", sourceFolder + "innen.jpg"));

        const QString workingCopy = dir.filePath("arbeitskopie.fmz");
        WorkingCopy::createEmpty(workingCopy);
        {
            // In its own scope so this WorkingCopy is destroyed before the save reads the file;
            // entry 1 pairs a regular cover with the FIFO, entry 2 the inside link with the
            // outside link.
            WorkingCopy copy(workingCopy);
            copy.append(film(1, true, "c1.jpg", "fifo.rtf"));
            copy.append(film(2, true, "innen.jpg", "aussen.rtf"));
        }
        const QString target = dir.filePath("Kopie.fmz");
        const WriteResult result = writeDatabaseAs(workingCopy, target, sourceFolder, props(), m_version);
        QCOMPARE(result.liveEntries, 2);
        // c1.jpg and the link innen.jpg are copied; the FIFO and the outside link are not counted.
        QCOMPARE(result.sideFilesCopied, 2);
        const QString targetFolder = imageFolderOf(target);
        // Hidden entries are listed too, so nothing besides the two copied files may appear in the
        // new folder.
        QCOMPARE(QDir(targetFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"c1.jpg", "innen.jpg"}));
        // The copy is a regular file holding the bytes of the file the link names.
        QVERIFY(!QFileInfo(targetFolder + "innen.jpg").isSymLink());
        QCOMPARE(contents(targetFolder + "innen.jpg"), QByteArray("cover 1"));
    }

    void progressIsThrottled()
    {
        const QString source = m_dir.filePath("viele.fmz");
        // 20000 identical records, so one progress call per record would go far past the bound
        // checked below.
        writeFile(source, encodeRecord(film(1, true)).repeated(20000));
        int calls = 0;
        qint64 lastTotal = 0;
        writeDatabase(source, m_dir.filePath("viele-ziel.fmz"), props(), m_version,
                      [&](qint64, qint64 total) {
                          ++calls;
                          lastTotal = total;
                      });
        // At least two calls yet far fewer than one per record; the last total is the record
        // count, not a byte count.
        QVERIFY(calls >= 2);
        QVERIFY2(calls < 100, qPrintable(QString::number(calls)));
        QCOMPARE(lastTotal, 20000);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseWriter)
#include "tst_store_databasewriter.moc"
