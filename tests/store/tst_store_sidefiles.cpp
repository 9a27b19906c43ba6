/*
 * Tests where a database keeps its side files: the image folder named after the database, the
 * check that a side-file name cannot leave that folder, a listing of the folder's files, and the
 * naming of new description and cover files. Name generators take the current time and, for
 * descriptions, a RandomSource as parameters, so the tests drive them with a fixed time and a
 * scripted number sequence.
 */
#include "store/SideFiles.h"

#include "platform/FileError.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestSideFiles : public QObject {
    Q_OBJECT

    static void touch(const QString& path)
    {
        // Opening for writing creates an empty file; it is closed when file goes out of scope.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Hands out the given numbers in turn.
    static RandomSource scripted(QList<int> numbers, int* draws)
    {
        // Cycles through numbers by modulo and counts every call through draws, so a test can
        // check how many numbers were taken; the assert pins the bound newDescriptionName asks
        // for.
        return [numbers, draws](int bound) {
            Q_ASSERT(bound == 10000);
            return numbers.at((*draws)++ % numbers.size());
        };
    }

private slots:
    // clang-format off
    void imageFolder_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("folder");
        // Only the last extension of the file name is removed; the folder stays in the database's
        // directory and ends with a slash.
        QTest::newRow("with extension") << "/x/Filme/Sammlung.fmz" << "/x/Filme/Sammlung (Image Folder)/";
        QTest::newRow("without extension") << "/x/Filme/Sammlung" << "/x/Filme/Sammlung (Image Folder)/";
        QTest::newRow("last dot only") << "/x/a.b.fmz" << "/x/a.b (Image Folder)/";
        QTest::newRow("dot in folder only") << "/x.y/Sammlung" << "/x.y/Sammlung (Image Folder)/";
        QTest::newRow("relative") << "Sammlung.fmz" << "Sammlung (Image Folder)/";
    }
    // clang-format on
    void imageFolder()
    {
        QFETCH(QString, database);
        QFETCH(QString, folder);
        QCOMPARE(imageFolderOf(database), folder);
    }

    // clang-format off
    void sideFileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "241220191830051234" << true;
        QTest::newRow("backslash is a plain character here") << "a\\b.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent path") << "../../etc/passwd" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
    }
    // clang-format on
    void sideFileNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeSideFileName(name), safe);
        // sideFilePath returns an empty string for the names isSafeSideFileName refuses.
        QCOMPARE(sideFilePath("/x/S (Image Folder)/", name).isEmpty(), !safe);
    }

    void snapshotSeesFilesOnly()
    {
        QTemporaryDir dir;
        touch(dir.filePath("cover.jpg"));
        touch(dir.filePath(".hidden"));
        QDir(dir.path()).mkdir("ordner");
        // Plain files are listed, hidden ones included; directories and names with path parts are
        // not found.
        const FolderSnapshot snapshot(dir.path());
        QVERIFY(snapshot.contains("cover.jpg"));
        QVERIFY(snapshot.contains(".hidden"));
        QVERIFY(!snapshot.contains("ordner"));
        QVERIFY(!snapshot.contains("fehlt.rtf"));
        QVERIFY(!snapshot.contains("../cover.jpg"));
        // A missing folder gives an empty snapshot rather than an error.
        QCOMPARE(FolderSnapshot(dir.filePath("gibtsnicht")).size(), 0);
    }

    // Numbers below 1000 are drawn again, and so is a name whose file exists.
    void newDescriptionNames()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        const QDateTime now(QDate(2019, 12, 24), QTime(18, 30, 5));
        touch(folder + "241220191830051234.rtf");
        int draws = 0;
        const QString name =
            newDescriptionName(folder, now, scripted({999, 1234, 5678}, &draws), QStringLiteral(".rtf"));
        // 999 is below 1000 and drawn again, 1234 gives a name whose .rtf exists, and 5678 is
        // taken; the name is the time as ddMMyyyyhhmmss plus four digits, 14 + 4 = 18 characters.
        QCOMPARE(name, QStringLiteral("241220191830055678"));
        QCOMPARE(name.size(), 18);
        QCOMPARE(draws, 3);

        draws = 0;
        // Without an extension argument the bare name is checked, and only the .rtf file exists.
        QCOMPARE(newDescriptionName(folder, now, scripted({1234}, &draws)),
                 QStringLiteral("241220191830051234")); // no ".rtf": that name is free

        draws = 0;
        // A source that only returns numbers below 1000 never yields a name, so the call gives up
        // with FileError instead of looping on.
        QVERIFY_THROWS_EXCEPTION(platform::FileError,
                                 newDescriptionName(folder, now, scripted({12}, &draws)));
    }

    void newCoverNamesNeverReplaceACover()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        const QDateTime now(QDate(2019, 12, 24), QTime(18, 30, 5));
        QCOMPARE(newCoverName(folder, now, ".jpg"), QStringLiteral("24122019183005.jpg"));
        touch(folder + "24122019183005.jpg");
        // A taken name gets _2, then _3, before the extension.
        QCOMPARE(newCoverName(folder, now, ".jpg"), QStringLiteral("24122019183005_2.jpg"));
        touch(folder + "24122019183005_2.jpg");
        QCOMPARE(newCoverName(folder, now, ".jpg"), QStringLiteral("24122019183005_3.jpg"));
        // Even with a long extension the name stays within 24 characters.
        QVERIFY(newCoverName(folder, now, ".sehrlangeendung").size() <= 24);
    }
};

QTEST_GUILESS_MAIN(TestSideFiles)
#include "tst_store_sidefiles.moc"
