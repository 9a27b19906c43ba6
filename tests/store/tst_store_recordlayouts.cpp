// Whether a file is a database at all, told from its first record in the
// current and the old record layouts. The old records are built here from
// their offsets, apart from the code under test.

#include "store/DatabaseWriter.h"
#include "store/RecordLayouts.h"
#include "store/WorkingCopy.h"

#include "support/FileBytes.h"
#include "support/Records.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace store;

namespace {

FilmRecord film(const QString& name)
{
    FilmRecord record = testsupport::film(name, 1);
    record.Genre = QStringLiteral("Drama");
    return record;
}

// An entry of an old layout as the old program wrote it: zero-filled, a
// title, number 7, in use, and in layouts 1 and 2 an inline description.
QByteArray oldEntry(int layout, const QByteArray& title, const QByteArray& description = {})
{
    const int size = layout == 1 ? 6952 : layout == 2 ? 7336 : 7368;
    QByteArray record(size, '\0');
    record[24] = char(title.size());
    record.replace(25, title.size(), title);
    qToLittleEndian<qint32>(7, record.data() + 280);
    record[layout == 1 ? 6592 : 6976] = 1;
    if (!description.isEmpty()) {
        record.replace(1064, description.size(), description);
        qToLittleEndian<qint32>(qint32(description.size()), record.data() + 6064);
    }
    return record;
}

// A description of letters: where the current layout expects the length
// bytes of the director, cover and fault texts, an old entry holds text.
QByteArray longDescription()
{
    return QByteArray("Ein Film ueber einen Film. ").repeated(20);
}

QByteArray textFile()
{
    return QByteArray("Einkaufsliste: Milch, Brot, Butter, Eier.\n").repeated(300);
}

} // namespace

class TestRecordLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A database file as the program saves it: header, then the entries.
    QByteArray savedDatabase(const QList<FilmRecord>& entries)
    {
        const QString source = m_dir.filePath(QStringLiteral("entries"));
        const QString target = m_dir.filePath(QStringLiteral("saved.fmz"));
        WorkingCopy::createEmpty(source);
        {
            WorkingCopy copy(source);
            for (const FilmRecord& entry : entries)
                copy.append(entry);
        }
        Propertys props;
        props.Author = QStringLiteral("Tester");
        writeDatabase(source, target, props, QStringLiteral("1.0.5.2"));
        return readBytes(target);
    }

    static QByteArray head(const QByteArray& file) { return file.left(LongestRecordSize); }

private slots:
    // clang-format off
    void whatIsADatabase_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("layouts");
        QTest::addColumn<bool>("database");

        QByteArray damagedFlag = encodeRecord(film(QStringLiteral("Alien")));
        damagedFlag[1048] = 2;   // Stereo
        QByteArray damagedLength = encodeRecord(film(QStringLiteral("Alien")));
        damagedLength[292] = char(51);   // Genre holds 50 characters
        const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(9000, char(0xff));

        QTest::newRow("0 bytes: a database without entries") << QByteArray() << QList<int>{} << true;
        QTest::newRow("saved database") << savedDatabase({film("Alien"), film("Brazil")}) << QList<int>{0} << true;
        QTest::newRow("entries without a header record")
            << encodeRecord(film("Alien")) + encodeRecord(film("Brazil")) << QList<int>{0} << true;
        QTest::newRow("a cut-short last record does not count against the first")
            << encodeRecord(film("Alien")) + QByteArray(700, 'x') << QList<int>{0} << true;
        QTest::newRow("old entry with inline description, layout 2")
            << oldEntry(2, "Alien", longDescription()) << QList<int>{1, 2} << true;
        QTest::newRow("old entry without inline text reads in every layout")
            << oldEntry(3, "Alien") << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("text file") << textFile() << QList<int>{} << false;
        QTest::newRow("picture") << jpeg << QList<int>{} << false;
        QTest::newRow("shorter than one record") << QByteArray(100, '\0') << QList<int>{} << false;
        QTest::newRow("one record, boolean byte 2") << damagedFlag << QList<int>{} << false;
        QTest::newRow("one record, length byte beyond the capacity") << damagedLength << QList<int>{} << false;
    }
    // clang-format on

    void whatIsADatabase()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, layouts);
        QFETCH(bool, database);

        QCOMPARE(layoutsOfFirstRecord(head(file)), layouts);
        QCOMPARE(isDatabaseFile(head(file)), database);
    }

    // The old layouts name their faults after the fields they become.
    // clang-format off
    void oldLayoutFaultsNameTheirFields_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("field");

        QTest::newRow("layout 1 in use") << 1 << 6592 << 2 << "InUse";
        QTest::newRow("layout 1 origin holds 80") << 1 << 6614 << 81 << "Herkunft";
        QTest::newRow("layout 2 subtitles") << 2 << 6331 << 9 << "Subtitles";
        QTest::newRow("layout 2 actor 8") << 2 << 6336 + 7 * 36 << 36 << "Darsteller8";
        QTest::newRow("layout 2 director holds 51") << 2 << 6624 << 52 << "Regisseur";
        QTest::newRow("layout 3 description file holds 32") << 3 << 7335 << 33 << "DescFile";
    }
    // clang-format on

    void oldLayoutFaultsNameTheirFields()
    {
        QFETCH(int, layout);
        QFETCH(int, offset);
        QFETCH(int, byte);
        QFETCH(QString, field);

        QByteArray record = oldEntry(layout, "Alien");
        QVERIFY(validateRecordInLayout(layout, record.constData()).isEmpty());
        record[offset] = char(byte);
        const QList<RecordFault> faults = validateRecordInLayout(layout, record.constData());
        QCOMPARE(faults.size(), 1);
        QCOMPARE(faults[0].field, field);
        QCOMPARE(faults[0].value, byte);
    }
};

QTEST_GUILESS_MAIN(TestRecordLayouts)
#include "tst_store_recordlayouts.moc"
