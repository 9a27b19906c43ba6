/*
 * Shows a timed, bubble-shaped tool-tip window for one entry. InhaltInfoTip reads the record,
 * fills the cover, the description and the name, centres the window over the main window and
 * starts two timers. Timer1 hides the window and stops itself. Timer2 ticks once a second to lower
 * the countdown in the bottom label, and hiding the window stops it. The same shapePath gives both
 * the window mask set in the constructor and the outline drawn in paintEvent, so the two match.
 * m_lastRow stops a repeated call for the same row from reading or showing the record again.
 */
#include "browser/widgets/BalloonInfo.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "richtext/DescriptionFiles.h"
#include "settings/ConfigT.h"
#include "store/Database.h"
#include "store/SideFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

namespace browser {

namespace {

// Fixed client size of the balloon; the mask is derived from this size.
constexpr int ClientWidth = 577;
constexpr int ClientHeight = 331;
// Side of the square cover area; covers larger than it in either direction are decoded down to fit
// it.
constexpr int CoverBox = 241;

// Has the reader scale while it decodes, so a large cover is never held at full size. Example: a
// 1000x500 picture fitted into 241x241 with its aspect kept becomes 241x120. expandedTo(1,1) keeps
// a very thin picture from getting a zero side, and a picture that cannot be read gives a null
// image.
QImage coverPicture(const QString& path)
{
    QByteArray bytes = platform::readSideFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // A reader that cannot tell the size, or a picture already inside the box, is decoded at its
    // own size.
    if (full.isValid() && (full.width() > CoverBox || full.height() > CoverBox))
        reader.setScaledSize(full.scaled(CoverBox, CoverBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace

// Every child is placed at fixed coordinates in a frameless tool-tip window owned by the main
// window, which uses the tool-tip colours for its background and text.
BalloonInfo::BalloonInfo(const ConfigT& config, store::Database& database, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_config(config)
    , m_database(database)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("TBallonInfo"));
    setWindowTitle(QStringLiteral("Kurzinformation zum Eintrag"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(16, 8, 305, 25);
    QFont nameFont = font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    m_label2->setFont(nameFont);

    m_richEdit1 = new QTextEdit(this);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit1->setGeometry(8, 40, 313, 209);
    m_richEdit1->setFrameShape(QFrame::NoFrame);
    m_richEdit1->setReadOnly(true);
    m_richEdit1->setPalette(colours);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    // The cover area is at the right; Label3 sits over its top left corner and is raised above it,
    // so the cover messages appear inside the empty area.
    m_image1->setGeometry(320, 8, CoverBox, CoverBox);
    m_image1->setAlignment(Qt::AlignCenter);

    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->move(328, 16);
    m_label3->raise();

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(16, 264);

    // Timer1 gets its interval from the configuration each time the balloon is shown; Timer2
    // always ticks every 1000 ms.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer1, &QTimer::timeout, this, &BalloonInfo::Timer1Timer);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(1000);
    connect(m_timer2, &QTimer::timeout, this, &BalloonInfo::Timer2Timer);

    // FormCreate: the window takes the bubble's shape.
    setMask(QRegion(shapePath(size()).toFillPolygon().toPolygon()));
}

// The bubble is the full width but 48 pixels short of the full height. The tail is a triangle that
// starts 50 pixels above the bottom and reaches the bottom edge at x 55. For the 577x331 client
// the rectangle is 577x283 and the tail tip is at (55, 331). The tail starts 2 pixels inside the
// rectangle, so the union has no gap.
QPainterPath BalloonInfo::shapePath(const QSize& client)
{
    const int w = client.width();
    const int h = client.height();
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(0, 0, w, h - 48), 20, 20);
    QPainterPath tail;
    tail.moveTo(50, h - 50);
    tail.lineTo(55, h);
    tail.lineTo(80, h - 50);
    tail.closeSubpath();
    return bubble.united(tail).simplified();
}

// m_lastRow is set before any later early return, so a row whose cover fails is not tried again
// until another row, or forgetLastRow, comes in between.
void BalloonInfo::InhaltInfoTip(int row, qint64 key)
{
    if (!m_config.displayBaloonInfo || row == m_lastRow || !m_database.isOpen())
        return;
    m_lastRow = row;
    m_database.readCurrent(key);
    const store::FilmRecord record = m_database.current();

    // Both cover widgets are cleared first, so an earlier cover or message never stays next to a
    // new entry.
    m_image1->clear();
    m_label3->clear();
    const QString folder = m_database.imageFolder();
    if (record.Imagename.isEmpty()) {
        m_label3->setText(QStringLiteral("Kein Cover festgelegt."));
    } else {
        const QString cover = store::sideFilePath(folder, record.Imagename);
        if (cover.isEmpty() || !QFileInfo::exists(cover)) {
            m_label3->setText(QStringLiteral("Coverdatei nicht gefunden!"));
        } else {
            // A cover that is refused or cannot be decoded ends here, before
            // the balloon shows; the row still counts as shown.
            const QImage picture = coverPicture(cover);
            if (picture.isNull())
                return;
            // The cover is scaled again with smooth filtering; coverPicture leaves small pictures
            // at their own size, and this step enlarges them to fill the box.
            m_image1->setPixmap(QPixmap::fromImage(
                picture.scaled(CoverBox, CoverBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    }
    // Label3 has no fixed size, so it is fitted to whichever message was set, or to nothing.
    m_label3->adjustSize();

    // Stopping first restarts the hide delay from its full length for every new row.
    m_timer1->stop();
    // The configured seconds become milliseconds, for example 5 gives 5000.
    m_timer1->setInterval(int(m_config.baloonTime) * 1000);
    m_timer1->start();
    placeOverMainWindow();
    show();
    raise();

    // The description is loaded only after the window is already showing.
    const QString description = store::sideFilePath(folder, record.DescFile);
    if (!description.isEmpty() && QFileInfo::exists(description)) {
        QTextDocument* document = m_richEdit1->document();
        // The description is loaded into a separate document first, so a failed load leaves the
        // displayed text untouched.
        QTextDocument loaded;
        try {
            richtext::loadDescription(description, loaded);
        } catch (const platform::FileError&) {
            return; // the previous description stays, the countdown is not renewed
        }
        document->setHtml(loaded.toHtml());
    } else {
        m_richEdit1->clear();
    }

    m_label2->setText(record.Name);
    // The countdown starts from the same configured seconds as the hide timer, so it reaches about
    // zero as Timer1 hides the window.
    m_countdown = m_config.baloonTime;
    showCountdown();
    m_timer2->start();
}

// Stopping the timer here means the balloon hides once per showing.
void BalloonInfo::Timer1Timer()
{
    m_timer1->stop();
    hide();
}

void BalloonInfo::Timer2Timer()
{
    --m_countdown;
    showCountdown();
}

void BalloonInfo::showCountdown()
{
    m_label1->setText(QStringLiteral("Verbleibende Anzeigezeit: ") + QString::number(m_countdown)
                      + QStringLiteral(" sek."));
    m_label1->adjustSize();
}

// Centres the balloon on the main window's frame, title bar included; with no main window the
// position is left as it is.
void BalloonInfo::placeOverMainWindow()
{
    if (!m_mainWindow)
        return;
    const QRect over = m_mainWindow->frameGeometry();
    move(over.center() - QPoint(width() / 2, height() / 2));
}

// The outline path is one pixel smaller than the widget, so its right and bottom edges fall on the
// last pixel inside the mask rather than outside it.
void BalloonInfo::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // FormPaint: a one-pixel black outline along the shape.
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shapePath(size() - QSize(1, 1)));
}

// Stopping the countdown here covers every way the window gets hidden, not only Timer1.
void BalloonInfo::hideEvent(QHideEvent* event)
{
    // FormHide
    m_timer2->stop();
    QWidget::hideEvent(event);
}

} // namespace browser
