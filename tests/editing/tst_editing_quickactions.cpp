// The quick entry actions on the working copy: which records change, which
// side files are queued or written, and what the changed flag says.

#include "EditingFixture.h"

#include "editing/QuickActions.h"

#include "platform/FileError.h"
#include "richtext/DescriptionFiles.h"

#include <QTest>
#include <QTextDocument>

using store::FilmRecord;

namespace {

// Tests the quick entry helpers of editing::QuickActions directly on the fixture's working copy,
// without any window. Each test snapshots records with read, runs one helper and compares whole
// records, so only the fields the helper is meant to set may differ. Side effects are checked in
// the image folder, where description and cover files are written, and in the database's deletion
// list. Failures are provoked by breaking the file system before the call.
const QDateTime Now(QDate(2024, 3, 5), QTime(14, 15, 16));

// Gives a record a description file and an image name made from its name, so deleting it queues
// both side files.
FilmRecord withSideFiles(const QString& name, qint32 nr)
{
    FilmRecord record = film(name, nr);
    record.DescFile = name + QStringLiteral("desc");
    record.Imagename = name + QStringLiteral(".jpg");
    return record;
}

// Hands out the given draws in order and 9999 once they run out; the list sits behind a
// shared_ptr, so every copy of the callable uses up the same draws.
store::RandomSource fixedRandom(QList<int> draws)
{
    auto shared = std::make_shared<QList<int>>(std::move(draws));
    return [shared](int) { return shared->isEmpty() ? 9999 : shared->takeFirst(); };
}

} // namespace

class TestQuickActions : public QObject {
    Q_OBJECT
private slots:
    void deleteMarksExactlyTheChosenRecords_data();
    void deleteMarksExactlyTheChosenRecords();
    void watchedTodayCountsAndStamps();
    void descriptionTwiceKeepsBothFiles();
    void descriptionKeepsUmlautsAndLineBreaks();
    void failedDescriptionLeavesTheRecord();
    void coverIsCopiedUnderANewName();
    void coverPreselection();
};

// clang-format off
void TestQuickActions::deleteMarksExactlyTheChosenRecords_data()
{
    QTest::addColumn<QList<qint64>>("keys");
    QTest::newRow("list order") << QList<qint64>{1, 3, 4};
    QTest::newRow("sorted backwards") << QList<qint64>{4, 3, 1};
    QTest::newRow("mixed order") << QList<qint64>{3, 1, 4};
}
// clang-format on

void TestQuickActions::deleteMarksExactlyTheChosenRecords()
{
    QFETCH(QList<qint64>, keys);
    QList<FilmRecord> records;
    // Record 4 has no side files; the others are named F0 to F5 by index.
    for (int i = 0; i < 6; ++i)
        records.append(i == 4 ? film(QStringLiteral("Ohne"), i + 1)
                              : withSideFiles(QStringLiteral("F%1").arg(i), i + 1));
    OpenDatabase db(records);
    db.config.saveDatabaseAutosave = true;
    QList<FilmRecord> before;
    for (int i = 0; i < 6; ++i)
        before.append(db.read(i));

    // Keys are record indexes: for {1, 3, 4} records F1, F3 and Ohne lose InUse, and only F1 and
    // F3 add side files to the queue. The three key orders check that the order of the keys does
    // not matter.
    editing::deleteEntries(db.database, keys);

    for (int i = 0; i < 6; ++i) {
        FilmRecord expected = before.at(i);
        expected.InUse = !keys.contains(i);
        QCOMPARE(db.read(i), expected);
    }
    QStringList queued = db.database.deletionList();
    // Sorted because the order of the queue is not part of what is checked.
    queued.sort();
    const QString folder = db.database.imageFolder();
    QCOMPARE(queued,
             (QStringList{folder + "F1.jpg", folder + "F1desc", folder + "F3.jpg", folder + "F3desc"}));
    // Marked changed, and never saved at once whatever "Database Autosave" says.
    QVERIFY(db.database.isChanged());
    // The database file was never written, although autosave is on.
    QVERIFY(!QFile::exists(db.database.databasePath()));
}

void TestQuickActions::watchedTodayCountsAndStamps()
{
    FilmRecord record = film(QStringLiteral("Vier"), 7);
    record.TotalView = 4;
    OpenDatabase db({film(QStringLiteral("Null"), 1), record});
    const double now = platform::toOleDate(Now);
    record = db.read(1);
    const FilmRecord untouched = db.read(0);

    // Only record 1 changes: TotalView goes from 4 to 5, and both LastView and LastEdit take the
    // passed time.
    editing::watchedToday(db.database, 1, now);

    record.TotalView = 5;
    record.LastView = now;
    record.LastEdit = now;
    QCOMPARE(db.read(1), record);
    QCOMPARE(db.database.current(), record);
    QCOMPARE(db.read(0), untouched);
}

void TestQuickActions::descriptionTwiceKeepsBothFiles()
{
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});

    const QString first =
        editing::descriptionFromText(db.database, 0, QStringLiteral("Erster Text"), Now, fixedRandom({1111}));
    const QString second = editing::descriptionFromText(db.database, 0, QStringLiteral("Zweiter Text"), Now,
                                                        fixedRandom({1111, 2222}));

    // The file name is the time as day, month, year, hour, minute and second, followed by the
    // random draw: 05 03 2024 14 15 16 and 1111.
    QCOMPARE(first, QStringLiteral("050320241415161111"));
    QVERIFY(second != first);
    // The draw 1111 would repeat the first name, so the result uses the next draw, 2222; the first
    // file stays readable.
    QCOMPARE(second, QStringLiteral("050320241415162222"));
    QCOMPARE(db.read(0).DescFile, second);
    QCOMPARE(db.read(0).LastEdit, platform::toOleDate(Now));
    QCOMPARE(richtext::descriptionPlainText(db.imageFile(first)), QStringLiteral("Erster Text"));
    QCOMPARE(richtext::descriptionPlainText(db.imageFile(second)), QStringLiteral("Zweiter Text"));
}

void TestQuickActions::descriptionKeepsUmlautsAndLineBreaks()
{
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    // Umlauts, the ampersand, braces, the backslash and the line break must all come back
    // unchanged from the loaded document.
    const QString text = QStringLiteral("Größe & Maß {x} \\ y\nzweite Zeile");

    const QString name = editing::descriptionFromText(db.database, 0, text, Now, fixedRandom({5555}));

    QTextDocument document;
    richtext::loadDescription(db.imageFile(name), document);
    QCOMPARE(document.toPlainText(), text);
}

void TestQuickActions::failedDescriptionLeavesTheRecord()
{
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    const FilmRecord before = db.read(0);
    QDir(db.database.imageFolder()).removeRecursively();
    // Removes the image folder and puts a plain file of that folder's name in the fixture
    // directory, so writing the description throws and the record stays as it was.
    QFile(db.dir.filePath(QStringLiteral("Sammlung (Image Folder)"))).open(QIODevice::WriteOnly);

    QVERIFY_THROWS_EXCEPTION(
        platform::FileError,
        editing::descriptionFromText(db.database, 0, QStringLiteral("T"), Now, fixedRandom({1000})));
    QCOMPARE(db.read(0), before);
}

void TestQuickActions::coverIsCopiedUnderANewName()
{
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    FilmRecord record = db.read(0);
    const QString pictures = db.folder(QStringLiteral("Bilder"));
    QFile source(pictures + QStringLiteral("Eins & Zwei.JPG"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("jpeg bytes");
    source.close();

    const QString name = editing::attachCover(db.database, 0, source.fileName(), Now);

    // The cover is named after the time stamp and keeps the source's extension with its case,
    // .JPG.
    QCOMPARE(name, QStringLiteral("05032024141516.JPG"));
    record.Imagename = name;
    QCOMPARE(db.read(0), record); // LastEdit as it was
    QCOMPARE(readBytes(db.imageFile(name)), QByteArray("jpeg bytes"));
}

void TestQuickActions::coverPreselection()
{
    OpenDatabase db;
    const QString pictures = db.folder(QStringLiteral("Bilder"));
    QFile(pictures + QStringLiteral("Über & Unter.jpg")).open(QIODevice::WriteOnly);

    QCOMPARE(editing::coverPreselection(pictures, QStringLiteral("Über & Unter")),
             QStringLiteral("Über & Unter.jpg"));
    // A title with no matching file, or an empty folder path, gives an empty string.
    QCOMPARE(editing::coverPreselection(pictures, QStringLiteral("Anderer")), QString());
    QCOMPARE(editing::coverPreselection(QString(), QStringLiteral("Über & Unter")), QString());
}

QTEST_GUILESS_MAIN(TestQuickActions)
#include "tst_editing_quickactions.moc"
