// The short-info balloon: what it shows for an entry, its countdown and
// hiding, the rows it ignores, and its shape. Offscreen; the timers' ticks
// are called directly (no waiting on the clock).

#include "SearchDetailsKit.h"

#include "browser/widgets/BalloonInfo.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Encodes a single-colour image of the given size as JPEG in memory, so the cover row has a
// picture the balloon can really decode without shipping a file.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// Each test gets its own temp database and a balloon that is switched on with a display time of 10
// seconds; the parent window's geometry is what the balloon is later centred on.
struct Balloon : OpenDatabase {
    QWidget mainWindow;
    // Declared after mainWindow so the parent exists when the balloon is built; config and
    // database belong to the base and are constructed before both.
    browser::BalloonInfo balloon{config, database, &mainWindow};

    Balloon()
    {
        config.displayBaloonInfo = true;
        config.baloonTime = 10;
        mainWindow.setGeometry(100, 100, 900, 600);
    }
};

} // namespace

class TestBalloon : public QObject {
    Q_OBJECT
private slots:
    void showsEntryAndCountsDown();
    void coverMessages_data();
    void coverMessages();
    void sameRowOnlyOnceAndOffMeansNothing();
    void shapeAndPlace();
};

void TestBalloon::showsEntryAndCountsDown()
{
    Balloon b;
    store::FilmRecord entry = film(QStringLiteral("Größe & Glück"));
    entry.DescFile = QStringLiteral("beschreibung");
    writeBytes(b.imagePath(entry.DescFile), "{\\rtf1\\ansi Ein {\\b fetter} Text.}");
    b.setEntries({film(QStringLiteral("Anderer")), entry});

    // The first argument is the list row the balloon remembers to skip repeats; the second is the
    // record index: setEntries puts the header at 0, so "Anderer" is 1 and the entry 2.
    b.balloon.InhaltInfoTip(5, 2);

    QVERIFY(b.balloon.isVisible());
    QCOMPARE(b.balloon.nameLabel()->text(), QStringLiteral("Größe & Glück"));
    // The description is RTF in the image folder; only its text reaches the balloon, with the bold
    // group's braces and control word dropped.
    QCOMPARE(b.balloon.description()->toPlainText(), QStringLiteral("Ein fetter Text."));
    // A baloonTime of 10 gives a 10-second countdown text, a 10000 ms hide timer and a countdown
    // tick every 1000 ms.
    QCOMPARE(b.balloon.countdownLabel()->text(), QStringLiteral("Verbleibende Anzeigezeit: 10 sek."));
    QCOMPARE(b.balloon.hideTimer()->interval(), 10000);
    QVERIFY(b.balloon.hideTimer()->isActive());
    QVERIFY(b.balloon.countdownTimer()->isActive());
    QCOMPARE(b.balloon.countdownTimer()->interval(), 1000);

    // Ten direct calls of the countdown tick take the shown seconds from 10 to 0.
    for (int i = 0; i < 10; ++i)
        b.balloon.Timer2Timer();
    QCOMPARE(b.balloon.countdownLabel()->text(), QStringLiteral("Verbleibende Anzeigezeit: 0 sek."));
    // The hide timer's tick hides the balloon and stops both timers.
    b.balloon.Timer1Timer();
    QVERIFY(!b.balloon.isVisible());
    QVERIFY(!b.balloon.countdownTimer()->isActive());
    QVERIFY(!b.balloon.hideTimer()->isActive());

    // Another row while it shows: both timers and the countdown start anew.
    b.balloon.InhaltInfoTip(4, 1);
    QCOMPARE(b.balloon.nameLabel()->text(), QStringLiteral("Anderer"));
    QVERIFY(b.balloon.description()->toPlainText().isEmpty()); // no description file
    // Showing a new row resets the countdown to the full 10 seconds.
    QCOMPARE(b.balloon.countdown(), 10);
}

// clang-format off
void TestBalloon::coverMessages_data()
{
    QTest::addColumn<QString>("imagename");
    QTest::addColumn<QByteArray>("file"); // written when not null
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("picture");
    // Four cases: no image name, a name without a file, a real 500×700 JPEG, and a name reaching
    // above the image folder, which gets the same message as a missing file.
    QTest::newRow("no cover") << QString() << QByteArray() << "Kein Cover festgelegt." << false;
    QTest::newRow("file gone") << "weg.jpg" << QByteArray() << "Coverdatei nicht gefunden!" << false;
    QTest::newRow("cover") << "da.jpg" << jpeg(500, 700) << QString() << true;
    QTest::newRow("name leaving the folder") << "../x.jpg" << QByteArray() << "Coverdatei nicht gefunden!" << false;
}
// clang-format on

void TestBalloon::coverMessages()
{
    QFETCH(QString, imagename);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(bool, picture);
    Balloon b;
    store::FilmRecord entry = film(QStringLiteral("Eins"));
    entry.Imagename = imagename;
    if (!file.isNull())
        writeBytes(b.imagePath(imagename), file);
    b.setEntries({entry});

    b.balloon.InhaltInfoTip(0, 1);

    QVERIFY(b.balloon.isVisible());
    QCOMPARE(b.balloon.coverMessage()->text(), message);
    const QPixmap shown = b.balloon.coverImage()->pixmap();
    QCOMPARE(!shown.isNull(), picture);
    // The 700-pixel-high cover is shown scaled to 241 pixels high.
    if (picture)
        QCOMPARE(shown.height(), 241);
}

void TestBalloon::sameRowOnlyOnceAndOffMeansNothing()
{
    Balloon b;
    b.setEntries({film(QStringLiteral("Eins")), film(QStringLiteral("Zwei"))});
    b.balloon.InhaltInfoTip(0, 1);
    b.balloon.Timer1Timer();

    // Row 0 was the last one shown, so asking for it again shows nothing even though the balloon
    // is hidden.
    b.balloon.InhaltInfoTip(0, 1);
    QVERIFY(!b.balloon.isVisible());

    b.config.displayBaloonInfo = false;
    b.balloon.InhaltInfoTip(1, 2);
    QVERIFY(!b.balloon.isVisible());

    // A broken cover: the row counts as shown, the balloon stays hidden.
    b.config.displayBaloonInfo = true;
    store::FilmRecord broken = film(QStringLiteral("Kaputt"));
    broken.Imagename = QStringLiteral("kaputt.jpg");
    writeBytes(b.imagePath(broken.Imagename), "kein Bild");
    b.setEntries({broken});
    // Clears the remembered row, so only the unreadable cover can account for the balloon staying
    // hidden.
    b.balloon.forgetLastRow();
    b.balloon.InhaltInfoTip(3, 1);
    QVERIFY(!b.balloon.isVisible());
}

void TestBalloon::shapeAndPlace()
{
    Balloon b;
    b.setEntries({film(QStringLiteral("Eins"))});
    // The outline for the fixed 577×331 size: a rounded bubble with a tail at its lower left; the
    // four points probe inside, the tail, beside the tail and a corner.
    const QPainterPath shape = browser::BalloonInfo::shapePath(QSize(577, 331));
    QVERIFY(shape.contains(QPointF(288, 140))); // the bubble
    QVERIFY(shape.contains(QPointF(60, 300))); // the tail
    QVERIFY(!shape.contains(QPointF(300, 300))); // beside the tail
    QVERIFY(!shape.contains(QPointF(1, 1))); // a rounded corner

    b.balloon.InhaltInfoTip(0, 1);
    QCOMPARE(b.balloon.size(), QSize(577, 331));
    // The balloon is centred on the main window's frame, not placed at the row.
    QCOMPARE(b.balloon.geometry().center(), b.mainWindow.frameGeometry().center());
}

QTEST_MAIN(TestBalloon)
#include "tst_browser_balloon.moc"
