// "Medium einlesen" without the dialog: the drive list, the search of a
// disc built in a temp folder, and the records appended.

#include "EditingFixture.h"

#include "editing/EntryEditing.h"
#include "editing/ReadMedium.h"

#include "platform/FileError.h"

#include <QTest>

using editing::FoundFile;
using editing::FoundFiles;
using store::FilmRecord;

namespace {

// Files (paths relative to the disc) created empty, folders as needed.
QString makeDisc(const QString& root, const QStringList& files)
{
    // Each path is appended to the root, so the root must end with a slash; for example
    // "/tmp/x/DISC/" plus "Extra/Film.mpg". The parent folders are made first. The temporary QFile
    // closes when it is destroyed, which leaves an empty file behind.
    for (const QString& file : files) {
        const QString path = root + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
    }
    // The root is returned unchanged, so a test can build a disc and keep its path in one
    // expression.
    return root;
}

// Flattens each row to "caption|format" and adds "|off" for unticked rows, so a whole search
// result can be checked with a single list comparison.
QStringList captionsAndFormats(const FoundFiles& found)
{
    QStringList out;
    for (const FoundFile& row : found.rows())
        out.append(row.caption + QLatin1Char('|') + row.format
                   + (row.ticked ? QString() : QStringLiteral("|off")));
    return out;
}

} // namespace

// Each private slot is run by QTest as one test; a slot ending in _data supplies rows to the slot
// of the same name.
class TestReadMedium : public QObject {
    Q_OBJECT
private slots:
    void formatText_data();
    void formatText();
    void deeperFoldersFirstAndOneRowPerName();
    void secondDriveAddsBelowTheFirst();
    void searchCanBeStoppedAndSurvivesAVanishedDisc();
    void symlinkLoopDoesNotRecurse();
    void driveItems();
    void drivesFromMounts();
    void tickedRowsAppendedInOrder();
};

// clang-format off
void TestReadMedium::formatText_data()
{
    // Each row gives an extension and the format text expected for it. For example "avi" gives
    // "Avi" while "AVI" stays "AVI"; rows with other cases, the mpeg spellings and an umlaut pin
    // the remaining behaviour.
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("format");
    QTest::newRow("avi") << "avi" << "Avi";
    QTest::newRow("AVI") << "AVI" << "AVI";
    QTest::newRow("mpg") << "mpg" << "MPeg";
    QTest::newRow("Mpg") << "Mpg" << "MPeg";
    QTest::newRow("MPG stays") << "MPG" << "MPG";
    QTest::newRow("mpeg") << "mpeg" << "MPeg";
    QTest::newRow("mPEG") << "mPEG" << "MPEG";
    QTest::newRow("umlaut") << "äve" << "Äve";
}
// clang-format on

void TestReadMedium::formatText()
{
    QFETCH(QString, extension);
    QFETCH(QString, format);
    QCOMPARE(editing::formatText(extension), format);
}

void TestReadMedium::deeperFoldersFirstAndOneRowPerName()
{
    QTemporaryDir dir;
    // The disc holds videos at three depths and non-video files, one of them ending in ".avi.txt".
    // The caption "Film" appears at two depths, and "clip" and "Clip" differ only in case.
    const QString disc =
        makeDisc(dir.path() + "/DISC/", {"Film.avi", "Extra/Film.mpg", "Extra/Tief/Clip.AVI", "clip.avi",
                                         "Rest.mpeg", "Notiz.txt", "Film.avi.txt", "Größe & Co.MPG"});
    FoundFiles found;

    // chopped(1) drops the trailing slash, so this search starts from a root written without one.
    found.FindAllFiles(disc.chopped(1), editing::videoPatterns(), true);

    // "Clip|AVI" coming first shows that the upper-case extension still matches. The root's
    // Film.avi is missing because the deeper Film.mpg already took the caption "Film".
    QStringList rows = captionsAndFormats(found);
    // Deeper first; in the root the patterns' order decides.
    QCOMPARE(rows.takeFirst(), QStringLiteral("Clip|AVI"));
    QCOMPARE(rows.takeFirst(), QStringLiteral("Film|MPeg"));
    QCOMPARE(rows.takeFirst(), QStringLiteral("clip|Avi")); // captions compare with case
    // Notiz.txt and Film.avi.txt are not listed, so a name that only contains ".avi" does not
    // match.
    QCOMPARE(rows, (QStringList{"Größe & Co|MPG", "Rest|MPeg"}));
}

void TestReadMedium::secondDriveAddsBelowTheFirst()
{
    QTemporaryDir dir;
    const QString first = makeDisc(dir.path() + "/A/", {"Eins.avi"});
    const QString second = makeDisc(dir.path() + "/B/", {"Zwei.avi", "Eins.mpg"});
    FoundFiles found;

    // The same FoundFiles is searched twice, so the rows of the second drive are added after those
    // of the first.
    found.FindAllFiles(first, editing::videoPatterns(), true);
    found.FindAllFiles(second, editing::videoPatterns(), true);

    // "Eins.mpg" on the second drive is dropped because the first drive already gave a row
    // captioned "Eins".
    QCOMPARE(captionsAndFormats(found), (QStringList{"Eins|Avi", "Zwei|Avi"}));
}

void TestReadMedium::searchCanBeStoppedAndSurvivesAVanishedDisc()
{
    QTemporaryDir dir;
    QStringList files;
    // There are 50 folders, D0 to D49, each holding one video.
    for (int i = 0; i < 50; ++i)
        files.append(QStringLiteral("D%1/F%1.avi").arg(i));
    const QString disc = makeDisc(dir.path() + "/DISC/", files);

    FoundFiles removed;
    // keepGoing is called with a running folder count. At 5 it deletes the disc mid-search while
    // still asking the search to continue.
    removed.keepGoing = [&](int folders) {
        if (folders == 5)
            QDir(disc).removeRecursively(); // the disc taken out
        return true;
    };
    // The search must return without throwing. It must not report itself stopped, because the
    // callback never returned false.
    removed.FindAllFiles(disc, editing::videoPatterns(), true);
    QVERIFY(removed.rows().size() < 50);
    QVERIFY(!removed.stopped());

    const QString again = makeDisc(dir.path() + "/DISC2/", files);
    FoundFiles stopped;
    // From the tenth folder on the callback returns false, which stops the search.
    stopped.keepGoing = [](int folders) { return folders < 10; };
    stopped.FindAllFiles(again, editing::videoPatterns(), true);
    QVERIFY(stopped.stopped());
    QCOMPARE(stopped.rows().size(), 8); // folder 10 was not searched, nor the root's own files
}

void TestReadMedium::symlinkLoopDoesNotRecurse()
{
    QTemporaryDir dir;
    const QString disc = makeDisc(dir.path() + "/DISC/", {"Sub/Film.avi"});
    // The link inside Sub points back at the disc root, so following it would walk the same tree
    // again and again.
    QVERIFY(QFile::link(disc, disc + "Sub/Loop"));
    FoundFiles found;

    found.FindAllFiles(disc, editing::videoPatterns(), true);

    // The search ending with a single row shows the link was not walked into an endless loop.
    QCOMPARE(captionsAndFormats(found), QStringList{"Film|Avi"});
}

void TestReadMedium::driveItems()
{
    QTemporaryDir dir;
    // The folder name has more than 20 characters. The expected item shows the label cut to
    // "MEINFILM_MIT_LANGEM_", which is 20 characters.
    const QString ready = makeDisc(dir.path() + "/MEINFILM_MIT_LANGEM_NAMEN/", {"a.avi"});
    const QString missing = dir.path() + "/LEER/";
    // "missing" is never created. /dev/null exists but is not a folder, and both are expected to
    // read as not ready.
    const QList<editing::MediaDrive> drives{{ready}, {missing}, {QStringLiteral("/dev/null")}};

    // The first item is the entry for no selection, followed by one item per drive in the given
    // order.
    QCOMPARE(editing::driveItems(drives),
             (QStringList{"<Kein Laufwerk ausgewählt>", ready + " <MEINFILM_MIT_LANGEM_>",
                          missing + " <Laufwerk nicht bereit.>", "/dev/null <Laufwerk nicht bereit.>"}));
    QVERIFY(!editing::LaufwerkBereit(missing));
    // Asking a missing drive for its name throws rather than returning an empty name.
    QVERIFY_THROWS_EXCEPTION(platform::FileError, editing::GetDriveName(missing));

    // The variable holds a colon-separated list of roots. It is unset before the checks, so a
    // failing check does not leave it set for later tests.
    qputenv("FIMBREL_MEDIA_ROOTS", (missing + ":" + ready).toLocal8Bit());
    const QList<editing::MediaDrive> fromEnvironment = editing::opticalDrives();
    qunsetenv("FIMBREL_MEDIA_ROOTS");
    QCOMPARE(fromEnvironment.size(), 2);
    QCOMPARE(fromEnvironment.at(0).root, missing); // path order: "LEER" before "MEINFILM"
    QCOMPARE(fromEnvironment.at(1).root, ready);
}

void TestReadMedium::drivesFromMounts()
{
    // The text follows the mounts table layout. "\040" stands for a space in a mount path, as it
    // is written there.
    const QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                          "/dev/sr1 /media/u/ZWEI\\040FILME udf ro 0 0\n"
                                          "/dev/sr0 /media/u/EINS iso9660 ro 0 0\n"
                                          "/dev/loop3 /snap/x squashfs ro 0 0\n");

    // /dev/sr2 is listed as a device but has no mount line.
    const QList<editing::MediaDrive> drives =
        editing::drivesFromMounts(mounts, {"/dev/sr2", "/dev/sr0", "/dev/sr1"});

    QStringList roots;
    for (const editing::MediaDrive& drive : drives)
        roots.append(drive.root);
    // Only listed devices appear, so sda1 and loop3 are dropped. Mounted roots get a trailing
    // slash with "\040" turned into a space; here EINS comes before ZWEI. The unmounted sr2 shows
    // its device path and comes last.
    QCOMPARE(roots, (QStringList{"/media/u/EINS/", "/media/u/ZWEI FILME/", "/dev/sr2"}));
}

void TestReadMedium::tickedRowsAppendedInOrder()
{
    OpenDatabase db({film(QStringLiteral("Alt"), 3)});
    // A fixed "now" as an OLE date keeps the stored time fields comparable.
    const double now = platform::toOleDate(QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16)));
    // The second row is unticked. The last row has a 300-character name and a 40-character format
    // to test cutting.
    QList<FoundFile> rows{{"Eins", "Avi", true},
                          {"Aus", "Avi", false},
                          {"Zwei", "MPeg", true},
                          {QString(300, QLatin1Char('n')), QString(40, QLatin1Char('f')), true}};

    // The return value counts only ticked rows: 3 of the 4 given.
    QCOMPARE(editing::appendMediumRecords(db.database, rows, 12, now), 3);

    QCOMPARE(db.count(), 4);
    // The appended rows follow the existing record in row order, with the unticked "Aus" left out.
    QCOMPARE(db.read(1).Name, QStringLiteral("Eins"));
    QCOMPARE(db.read(2).Name, QStringLiteral("Zwei"));
    // Names are cut to 255 characters and formats to 30.
    QCOMPARE(db.read(3).Name, QString(255, QLatin1Char('n')));
    QCOMPARE(db.read(3).Format, QString(30, QLatin1Char('f')));
    FilmRecord expected;
    expected.Name = QStringLiteral("Zwei");
    expected.Format = QStringLiteral("MPeg");
    expected.LastView = expected.LastEdit = expected.GetOutAt = now;
    // Nr is the 12 passed in, even for "Zwei", the second appended row.
    expected.Nr = 12;
    expected.Genre = expected.Herkunft = expected.Quelle = QStringLiteral("Unbekannt");
    expected.GetOutTo = QStringLiteral("Nicht verliehen.");
    expected.DiscCount = expected.Note = 1;
    expected.Stereo = 1;
    expected.Jahr = 1981;
    expected.OnlineAbgleich = platform::toOleDate(QDate(2008, 1, 1));
    expected.InUse = true;
    // asStored passes the expected record through the same conversion the stored one went through
    // before they are compared.
    QCOMPARE(db.read(2), editing::asStored(expected));
    QVERIFY(db.database.isChanged());

    OpenDatabase none({film(QStringLiteral("Alt"), 3)});
    // With no ticked row nothing is written, and the database must not be marked changed.
    QCOMPARE(editing::appendMediumRecords(none.database, {{"Aus", "Avi", false}}, 1, now), 0);
    QCOMPARE(none.count(), 1);
    QVERIFY(!none.database.isChanged());
}

QTEST_GUILESS_MAIN(TestReadMedium)
#include "tst_editing_readmedium.moc"
