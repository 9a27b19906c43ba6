// The cover gallery: which files it shows, thumbnails decoded on worker
// threads (broken and oversized pictures included), the cache, and the
// view's double click and selection. Offscreen.

#include "browser/ThumbnailLoader.h"
#include "browser/widgets/CoverGallery.h"

#include "settings/ConfigT.h"
#include "store/Database.h"
#include "support/FileBytes.h"
#include "support/ScriptedPrompter.h"
#include "support/SilentDatabaseView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Encodes a picture of the given size into memory with QImageWriter, so each test can write real
// image files of a chosen format and size without keeping any files on disk.
QByteArray picture(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A JPEG whose frame header claims 30,000 x 30,000 pixels (the data are
// those of a small picture): the size decides what a decoder allocates.
QByteArray giantJpeg()
{
    QByteArray bytes = picture("jpeg", 64, 64);
    // Looks for the baseline frame marker 0xFF 0xC0. If the writer produced no such marker, the
    // function returns empty bytes, and the "giant frame" row then passes as an undecodable file.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    const quint16 side = 30000;
    // After the two marker bytes come a two-byte length (sof+2) and a one-byte precision (sof+4),
    // so height sits at sof+5..6 and width at sof+7..8. 30000 is 0x7530, written as 0x75 then
    // 0x30.
    for (int at : {5, 7}) { // height, then width, big-endian after length and precision
        bytes[sof + at] = char(side >> 8);
        bytes[sof + at + 1] = char(side & 0xFF);
    }
    return bytes;
}

} // namespace

// Each private slot is a QTest case; QTest calls a slot's _data function first and then runs the
// case once per row.
class TestGallery : public QObject {
    Q_OBJECT
private slots:
    void showsPicturesOnlyInListingOrder();
    void decodesAtThumbnailSize_data();
    void decodesAtThumbnailSize();
    void refusesWhatTheSideFileRuleRefuses();
    void loaderFillsInAndCaches();
    void newLoadDropsTheOld();
    void viewSelectsAndReportsDoubleClick();
};

// Every file holds the single byte "x", so the listing decides by name alone, not content. The
// .rtf and .png files, names without a dot and a bare "jpg" stay out, while the seven kept
// extensions pass in any letter case. The expected order puts "A.JPG" before "b.bmp", so upper
// case does not sort first, and the umlaut name comes last.
void TestGallery::showsPicturesOnlyInListingOrder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (const char* name : {"b.bmp", "A.JPG", "c.rtf", "Über & Unter.jpeg", "d.Gif", "e.ico", "f.WMF",
                             "g.emf", "h.png", "050320241415161111", "jpg"})
        writeBytes(folder + QString::fromUtf8(name), "x");
    // A directory and a FIFO with picture extensions must both be left out; reading from the FIFO
    // would wait for a writer that never comes.
    QDir().mkdir(folder + QStringLiteral("ordner.jpg"));
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("fifo.jpg")).constData(), 0600) == 0);

    QCOMPARE(browser::galleryFiles(folder),
             (QStringList{"A.JPG", "b.bmp", "d.Gif", "e.ico", "f.WMF", "g.emf", "Über & Unter.jpeg"}));
    // A folder that does not exist yields an empty list rather than an error.
    QCOMPARE(browser::galleryFiles(folder + QStringLiteral("fehlt/")), QStringList());
}

// clang-format off
void TestGallery::decodesAtThumbnailSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("expected"); // invalid: not decodable
    // The bound is 120 on the longer side. 500 x 700 gives 120 * 500 / 700 = 85.7, cut to 85; 300
    // x 150 gives 120 x 60; 40 x 30 is not enlarged.
    QTest::newRow("portrait jpeg") << picture("jpeg", 500, 700) << QSize(85, 120);
    QTest::newRow("landscape bmp") << picture("bmp", 300, 150) << QSize(120, 60);
    QTest::newRow("small stays small") << picture("jpeg", 40, 30) << QSize(40, 30);
    QTest::newRow("empty file") << QByteArray() << QSize();
    QTest::newRow("not a picture") << QByteArray("{\\rtf1 Text}") << QSize();
    // This 120 x 120 is never compared, because the giant row has its own check in the test.
    QTest::newRow("giant frame") << giantJpeg() << QSize(120, 120);
}
// clang-format on

void TestGallery::decodesAtThumbnailSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cover.jpg"));
    writeBytes(path, bytes);

    const QImage image = browser::decodeThumbnail(path, 120);

    // An invalid expected size demands a null image. A full 30,000 x 30,000 frame would be 900
    // million pixels, about 3.6 GB at four bytes each, so the giant row passes on a null image or
    // one within the bound, never on the declared size.
    if (!expected.isValid())
        QVERIFY(image.isNull());
    else if (QByteArray(QTest::currentDataTag()) == "giant frame")
        QVERIFY(image.isNull() || (image.width() <= 120 && image.height() <= 120)); // never the full size
    else
        QCOMPARE(image.size(), expected);
}

// A symbolic link inside "bilder" that points at a valid 50 x 50 JPEG outside that folder must
// still decode to null.
void TestGallery::refusesWhatTheSideFileRuleRefuses()
{
    QTemporaryDir dir;
    QDir().mkdir(dir.filePath(QStringLiteral("bilder")));
    const QString outside = dir.filePath(QStringLiteral("fremd.jpg"));
    writeBytes(outside, picture("jpeg", 50, 50));
    const QString link = dir.filePath(QStringLiteral("bilder/link.jpg"));
    QVERIFY(QFile::link(outside, link));
    QVERIFY(browser::decodeThumbnail(link, 120).isNull());

    const QString truncated = dir.filePath(QStringLiteral("bilder/halb.jpg"));
    // Only the first 300 bytes of a 400 x 400 JPEG remain. The decoder may give up or return a
    // partial image, but it must not crash or exceed the bound.
    writeBytes(truncated, picture("jpeg", 400, 400).left(300));
    const QImage half = browser::decodeThumbnail(truncated, 120); // no crash; what survives is small
    QVERIFY(half.isNull() || half.width() <= 120);
}

void TestGallery::loaderFillsInAndCaches()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        // The zero-padded names c00 to c39 keep text order equal to row order. Row 7 is an empty
        // file that must end as done and failed, with a decoded signal like the others.
        const QString name = QStringLiteral("c%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        writeBytes(folder + name, i == 7 ? QByteArray() : picture("jpeg", 100, 140));
        names.append(name);
    }
    browser::ThumbnailLoader loader;
    QSignalSpy finished(&loader, &browser::ThumbnailLoader::finished);
    QSignalSpy decoded(&loader, &browser::ThumbnailLoader::decoded);

    loader.load(folder, names, 120);
    // prefer(39) comes right after load(); the test only requires that all 40 rows finish.
    loader.prefer(39);
    QVERIFY(finished.wait(10000));

    QCOMPARE(decoded.size(), 40);
    QCOMPARE(loader.doneCount(), 40);
    QVERIFY(loader.isFailed(7));
    // 100 x 140 and 71 x 100 have nearly the same shape, and fitted into 120 x 120 both give 85 x
    // 120.
    QCOMPARE(loader.thumbnail(0).size(), QSize(71, 100).scaled(120, 120, Qt::KeepAspectRatio));

    // Again (turning to the cover page): all there before any event.
    writeBytes(folder + names.at(3), picture("jpeg", 140, 100)); // changed since: decoded anew
    finished.clear();
    // Row 3's file was rewritten as landscape, so this second load must not reuse its cached
    // thumbnail.
    loader.load(folder, names, 120);
    // These checks run before any event is processed. The 39 unchanged rows are filled from the
    // cache inside load() itself, and only row 3 is left for decoding; 140 x 100 then fits as 120
    // x 85.
    QCOMPARE(loader.doneCount(), 39);
    QVERIFY(!loader.isDone(3));
    QVERIFY(finished.wait(10000));
    QCOMPARE(loader.thumbnail(3).size(), QSize(120, 85));
}

void TestGallery::newLoadDropsTheOld()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QStringList many;
    // 200 pictures of 300 x 400 keep the first load busy when the second load replaces it.
    for (int i = 0; i < 200; ++i) {
        many.append(QStringLiteral("m%1.jpg").arg(i));
        writeBytes(folder + many.last(), picture("jpeg", 300, 400));
    }
    writeBytes(folder + QStringLiteral("one.bmp"), picture("bmp", 10, 10));
    browser::ThumbnailLoader loader;
    QSignalSpy decoded(&loader, &browser::ThumbnailLoader::decoded);
    QSignalSpy finished(&loader, &browser::ThumbnailLoader::finished);

    loader.load(folder, many, 120);
    loader.load(folder, {QStringLiteral("one.bmp")}, 120);
    QVERIFY(finished.wait(10000));
    // After finished, a short wait lets any late result of the first load reach the event loop,
    // where it must be dropped.
    QTest::qWait(50);

    QCOMPARE(loader.rowCount(), 1);
    QCOMPARE(loader.thumbnail(0).size(), QSize(10, 10));
    // Every decoded signal names row 0, the only row of the second load, so no result from the
    // 200-file load got through.
    for (const QList<QVariant>& signal : decoded)
        QCOMPARE(signal.at(0).toInt(), 0); // nothing of the first load arrived
}

void TestGallery::viewSelectsAndReportsDoubleClick()
{
    QTemporaryDir dir;
    ConfigT config;
    // The gallery takes its thumbnail size, 150, from this config, as the check after the reload
    // shows.
    config.thumbnailSize = 150;
    config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
    platform::ScriptedPrompter prompter;
    SilentView view;
    store::Database database(config, prompter, view, QStringLiteral("1.0.5.2"));
    store::AdoptedCopy copy;
    copy.databasePath = dir.filePath(QStringLiteral("Sammlung.fmz"));
    copy.workingCopyPath = dir.filePath(QStringLiteral("work.fmz"));
    database.adoptWorkingCopy(copy);
    QDir().mkpath(database.imageFolder());
    // name[2] is the first letter of the extension, so only "b.bmp" is written as BMP. "c.rtf"
    // holds JPEG bytes but is still left out by its name, which the row count of 2 confirms.
    for (const char* name : {"a.jpg", "b.bmp", "c.rtf"})
        writeBytes(database.imageFolder() + QLatin1String(name),
                   picture(name[2] == 'b' ? "bmp" : "jpeg", 30, 30));

    browser::CoverGallery gallery(config, database);
    gallery.resize(1200, 400); // room for seven columns of 150 pixels
    gallery.show();
    QSignalSpy finished(&gallery.galleryModel().loader(), &browser::ThumbnailLoader::finished);
    gallery.reloadGallery(QStringLiteral("*.*"));
    QCOMPARE(gallery.thumbnailSize(), 150);
    QCOMPARE(gallery.model()->rowCount(), 2);
    // QSignalSpy::wait() only counts emissions that happen during the wait, so a loader that
    // already finished is accepted through allDone().
    QVERIFY(finished.wait(5000) || gallery.galleryModel().loader().allDone());

    // Seven columns in a row.
    for (int i = 0; i < 12; ++i)
        writeBytes(database.imageFolder() + QStringLiteral("z%1.jpg").arg(i), picture("jpeg", 30, 30));
    // a.jpg, b.bmp and z0 to z11 make 14 rows. Row 6 shares row 0's top edge and row 7 starts
    // lower, which pins the layout at exactly seven columns.
    gallery.reloadGallery(QStringLiteral("*.*"));
    gallery.doItemsLayout();
    QCOMPARE(gallery.visualRect(gallery.model()->index(6, 0)).top(),
             gallery.visualRect(gallery.model()->index(0, 0)).top());
    QVERIFY(gallery.visualRect(gallery.model()->index(7, 0)).top()
            > gallery.visualRect(gallery.model()->index(0, 0)).top());

    // Still seven in a window narrower than seven thumbnails of 150 pixels:
    // the pictures shrink to fit their cells.
    gallery.resize(900, 400);
    // At 900 pixels, seven 150-pixel thumbnails no longer fit, yet row 6 still shares row 0's top:
    // the cells narrow instead of wrapping.
    gallery.doItemsLayout();
    QCOMPARE(gallery.visualRect(gallery.model()->index(6, 0)).top(),
             gallery.visualRect(gallery.model()->index(0, 0)).top());
    QVERIFY(gallery.visualRect(gallery.model()->index(0, 0)).width() < 150);

    gallery.selectThumbnail(QStringLiteral("b.bmp"));
    QCOMPARE(gallery.currentIndex().row(), 1);
    // An unknown name leaves the current index on row 1.
    gallery.selectThumbnail(QStringLiteral("fehlt.jpg"));
    QCOMPARE(gallery.currentIndex().row(), 1);

    QSignalSpy doubleClicked(&gallery, &browser::CoverGallery::thumbnailDoubleClicked);
    gallery.doItemsLayout();
    const QRect cell = gallery.visualRect(gallery.model()->index(0, 0));
    QVERIFY(cell.isValid());
    // The single click first makes row 0 current. The double click must then raise exactly one
    // signal carrying the full path, image folder plus file name.
    QTest::mouseClick(gallery.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(gallery.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toString(), database.imageFolder() + QStringLiteral("a.jpg"));

    gallery.clearGallery();
    QCOMPARE(gallery.model()->rowCount(), 0);
}

// QTEST_MAIN creates a QApplication, which the shown widget needs.
QTEST_MAIN(TestGallery)
#include "tst_browser_gallery.moc"
