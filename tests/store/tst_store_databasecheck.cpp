/*
 * Exercises the database checker against stored fixture files and hand-built header records,
 * comparing the ordered list of problem kinds it reports. fixture() resolves a name under the
 * build-configured fixture directory. kinds() flattens a report to its kinds so a whole sequence
 * can be compared at once, which pins down order as well as content. The tests cover a damaged
 * fixture, a copied fixture with some of its side files created, single header-block faults,
 * version problems and a missing file.
 */
#include "store/DatabaseCheck.h"
#include "store/FilmRecord.h"

#include "platform/FileError.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestDatabaseCheck : public QObject {
    Q_OBJECT

    static QString fixture(const char* name)
    {
        return QStringLiteral(FIMBREL_FIXTURES "/store/") + QLatin1String(name);
    }

    static QList<CheckProblem::Kind> kinds(const CheckReport& report)
    {
        QList<CheckProblem::Kind> result;
        for (const CheckProblem& p : report.problems)
            result.append(p.kind);
        return result;
    }

private slots:
    void damagedFixtureReportsEveryFault()
    {
        const CheckReport report = checkDatabase(fixture("damaged.fmz"));
        QCOMPARE(report.records, 4);
        QCOMPARE(report.headers, 2);
        // QCOMPARE on the whole list checks the order too, so the checker is expected to report
        // the problems of records in this sequence and the several-headers problem last.
        const QList<CheckProblem::Kind> expected = {
            CheckProblem::PartialRecord,
            CheckProblem::BadHeaderBlock, // PropBlockLen 100000
            CheckProblem::TextTooLong, // Genre
            CheckProblem::TextTooLong, // DescFile
            CheckProblem::BadBoolean, // Stereo
            CheckProblem::UnsafeSideFileName, // DescFile read as 28 NUL characters
            CheckProblem::UnsafeSideFileName, // ../../etc/passwd
            CheckProblem::BadHeaderBlock, // PropBlockLen -5
            CheckProblem::SeveralHeaders,
        };
        QCOMPARE(kinds(report), expected);
        // Index 2 is the first TextTooLong, so it must belong to record 1 and name Genre; index 0
        // is the PartialRecord entry, whose text must contain 100.
        QCOMPARE(report.problems[2].record, 1);
        QVERIFY(report.problems[2].text.contains("Genre"));
        QVERIFY(report.problems[0].text.contains("100"));
    }

    void cleanFileHasNoProblems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Sammlung.fmz");
        // The fixture is copied into a fresh temp dir so side files can be created beside it
        // without touching the fixture itself.
        QFile::copy(fixture("independent.fmz"), path);
        // The first entry names a cover and a description; give it both.
        QDir().mkpath(dir.filePath("Sammlung (Image Folder)"));
        // Empty files are enough, since an empty cover and description give no problem for the
        // first entry.
        for (const char* name : {"24122019183005.jpg", "241220191830051234"}) {
            QFile file(dir.filePath("Sammlung (Image Folder)/") + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const CheckReport report = checkDatabase(path);
        // The second entry names side files that are not there.
        QCOMPARE(kinds(report),
                 (QList<CheckProblem::Kind>{CheckProblem::MissingSideFile, CheckProblem::MissingSideFile}));
        // Both MissingSideFile problems come after the first entry is satisfied, and the first one
        // names record 2.
        QCOMPARE(report.problems[0].record, 2);
    }

    // clang-format off
    void headerBlockFaults_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fine");
        // Every row expects a fault: a character outside the block's alphabet, a length leaving
        // one character over, a negative length and an empty block.
        QTest::newRow("outside the alphabet") << QByteArray("hJ2*") << 4 << false;
        QTest::newRow("left-over character") << QByteArray("hJ2Yh") << 5 << false;
        QTest::newRow("negative length") << QByteArray() << -1 << false;
        QTest::newRow("empty text") << QByteArray() << 0 << false;
    }
    // clang-format on
    void headerBlockFaults()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, length);
        QFETCH(bool, fine);
        FilmRecord header;
        header.Nr = HeaderNr;
        header.PropBlock = block;
        header.PropBlockLen = length;
        // The header is encoded to raw bytes first, because headerBlockFault reads a record's
        // bytes; an empty result means no fault.
        QCOMPARE(headerBlockFault(encodeRecord(header).constData()).isEmpty(), fine);
    }

    // clang-format off
    void versionProblems_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        // Only the first reported problem is checked, so each fixture must give its version
        // problem before any other.
        QTest::newRow("LV@ near the end") << "lv-near-end.fmz" << int(CheckProblem::VersionUnreadable);
        QTest::newRow("old format") << "old-1.0.4.7.fmz" << int(CheckProblem::OldFormat);
    }
    // clang-format on
    void versionProblems()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        // toLatin1 turns the QString row back into the const char* that fixture() takes.
        const CheckReport report = checkDatabase(fixture(file.toLatin1().constData()));
        QVERIFY(!report.problems.isEmpty());
        QCOMPARE(int(report.problems.first().kind), kind);
    }

    void unreadableFileIsAFileError()
    {
        // A file that can't be opened makes checkDatabase throw instead of returning a report.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, checkDatabase(fixture("gibtsnicht.fmz")));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCheck)
#include "tst_store_databasecheck.moc"
