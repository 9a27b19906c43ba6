/*
 * Tests sorting a working copy. UpdateSortEntrys lists a file's non-header records as number and
 * position pairs, and sortWorkingCopy rewrites the file in that order behind a single new header
 * built from the given properties. Test files are written straight from encoded records without a
 * header, so cases can hold several headers, none, or odd numbers. The last test checks that a
 * failed sort leaves the file's bytes as they were.
 */
#include "store/HeaderScan.h"
#include "store/Sorting.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "support/FileBytes.h"
#include "support/PermissionsApply.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace store;

// One row of a case: record number, in-use flag and name, the only fields the sort cases set.
struct Rec {
    qint32 nr;
    bool inUse;
    QString name;
};
// Needed so QList<Rec> can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Rec>)

class TestSorting : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static FilmRecord record(const Rec& r)
    {
        FilmRecord f;
        f.Nr = r.nr;
        f.InUse = r.inUse;
        f.Name = r.name;
        return f;
    }

    static Propertys props()
    {
        Propertys p;
        p.Author = QStringLiteral("Sortierer");
        p.LoadVersion = QStringLiteral("1.0.4.9");
        // LoadVersion and a password are set so that the new header's name and properties can be
        // checked after sorting.
        p.RwPasswort = QStringLiteral("geheim");
        return p;
    }

    QString write(const QString& name, const QList<Rec>& records)
    {
        const QString path = m_dir.filePath(name);
        QByteArray bytes;
        for (const Rec& r : records)
            bytes += encodeRecord(record(r));
        // Bytes are written as they are; no header is added.
        writeBytes(path, bytes);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sortsByNumberBehindOneFreshHeader_data()
    {
        QTest::addColumn<QList<Rec>>("records");
        QTest::addColumn<QStringList>("sortedNames");   // after the header
        const Rec oldHeader{HeaderNr, false, "Kopf"};
        // Old header records are dropped by the sort and replaced by one new header.
        QTest::newRow("several headers (after a conversion): one is left, at index 0")
            << QList<Rec>{oldHeader, {3, true, "c"}, oldHeader, {1, true, "a"}, {2, true, "b"}}
            << QStringList{"a", "b", "c"};
        QTest::newRow("no header: sorting makes one")
            << QList<Rec>{{2, true, "b"}, {1, true, "a"}} << QStringList{"a", "b"};
        // Deleted records are placed by number and keep their InUse flag; the negative number
        // sorts first.
        QTest::newRow("deleted entries sort among live ones and stay deleted")
            << QList<Rec>{{5, true, "e"}, {4, false, "d (gelöscht)"}, {-3, true, "negativ"}}
            << QStringList{"negativ", "d (gelöscht)", "e"};
        // The sort is stable: the three records numbered 7 stay in their file order.
        QTest::newRow("equal numbers keep their former order")
            << QList<Rec>{{7, true, "erste 7"}, {1, true, "a"}, {7, false, "zweite 7"}, {7, true, "dritte 7"}}
            << QStringList{"a", "erste 7", "zweite 7", "dritte 7"};
        // A record with HeaderNr counts as a header even when it is in use.
        QTest::newRow("a live record with the header number is dropped like a header")
            << QList<Rec>{{HeaderNr, true, "falscher Kopf"}, {1, true, "a"}} << QStringList{"a"};
        QTest::newRow("no entries: the header alone") << QList<Rec>{} << QStringList{};
    }
    void sortsByNumberBehindOneFreshHeader()
    {
        QFETCH(QList<Rec>, records);
        QFETCH(QStringList, sortedNames);
        const QString path = write(QStringLiteral("sort.fmz"), records);
        const QList<SortEntry> entries = UpdateSortEntrys(path);
        QCOMPARE(entries.size(), sortedNames.size());
        sortWorkingCopy(path, entries, props());

        const WorkingCopy copy(path, WorkingCopy::Mode::ReadOnly);
        // One record more than entries: the new header.
        QCOMPARE(copy.count(), sortedNames.size() + 1);
        const FilmRecord header = copy.read(0);
        QCOMPARE(kindOf(header), RecordKind::Header);
        QCOMPARE(header.Name, QStringLiteral("Interner Eintrag.LV@1.0.4.9@"));
        // Scanning from empty properties finds exactly one header, holding the properties given to
        // the sort.
        const HeaderScanResult scan = scanHeaders(copy, Propertys());
        QCOMPARE(scan.headerCount, 1);
        QCOMPARE(scan.props, props());
        QStringList names;
        for (qint64 i = 1; i < copy.count(); ++i) {
            const FilmRecord film = copy.read(i);
            names << film.Name;
            // Only the records built as deleted come back with InUse false.
            QCOMPARE(film.InUse, !film.Name.contains(QStringLiteral("gelöscht")) && film.Name != QStringLiteral("zweite 7"));
        }
        QCOMPARE(names, sortedNames);
    }

    void listRowsAreNumberAndFilePosition()
    {
        const QString path = write(QStringLiteral("rows.fmz"),
                                   {{HeaderNr, false, "Kopf"}, {9, true, "x"}, {-1, false, "y"}, {9, true, "z"}});
        // Each pair is number then file position, ordered by number and then position; the header
        // at position 0 is left out and the deleted record at position 2 is kept.
        QCOMPARE(UpdateSortEntrys(path), (QList<SortEntry>{{-1, 2}, {9, 1}, {9, 3}}));
    }

    void failureLeavesTheWorkingCopyWhole()
    {
        QDir().mkpath(m_dir.filePath("locked"));
        const QString path = m_dir.filePath("locked/db.fmz");
        writeBytes(path, encodeRecord(record({2, true, "b"})) + encodeRecord(record({1, true, "a"})));
        const QByteArray before = readBytes(path);
        const QList<SortEntry> entries = UpdateSortEntrys(path);
        ::chmod(QFile::encodeName(m_dir.filePath("locked")).constData(), 0500);
        {
            PermissionsApply asUser;
            // With the folder made read-only the sort cannot finish and throws FileError.
            QVERIFY_THROWS_EXCEPTION(platform::FileError, sortWorkingCopy(path, entries, props()));
        }
        ::chmod(QFile::encodeName(m_dir.filePath("locked")).constData(), 0700);
        // The failed sort left the original bytes in place.
        QCOMPARE(readBytes(path), before);

        // A working copy that lost records since the list was read.
        writeBytes(path, encodeRecord(record({2, true, "b"})));
        // The entries still refer to two records while the file now holds one; the sort throws and
        // leaves the file as written.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, sortWorkingCopy(path, entries, props()));
        QCOMPARE(readBytes(path), encodeRecord(record({2, true, "b"})));
    }
};

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_store_sorting.moc"
