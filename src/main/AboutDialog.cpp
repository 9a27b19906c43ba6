/*
 * Builds the about box and shows it in one of two modes: showAsSplash makes a frameless splash
 * with picture and version only, showAsAboutBox a modal dialog that adds the terms of use and the
 * Ok button. The m_splash flag set by these decides whether a mouse click closes the window. The
 * picture is painted at run time by aboutPicture.
 */
#include "main/AboutDialog.h"

#include "platform/VersionMarker.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mainwin {

namespace {

// The splash picture, drawn rather than shipped as a file.
QPixmap aboutPicture(const QSize& size)
{
    // The pixmap's pixels start undefined; the gradient fill below covers the whole rect, so none
    // remain unset.
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(0xF7, 0x9A, 0x1E));
    gradient.setColorAt(1.0, QColor(0x7A, 0x2E, 0x05));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    // The title is centred in the upper two thirds: at 330 high the rect loses 110 at the bottom,
    // so the text centres near y = 110.
    painter.drawText(pixmap.rect().adjusted(0, 0, 0, -size.height() / 3), Qt::AlignCenter,
                     QStringLiteral("Fimbrel"));
    // Copied from the painter, so the subtitle keeps the title's family; bold is turned off again.
    QFont subtitle = painter.font();
    subtitle.setPointSize(12);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    // This rect starts a quarter down, at 82 of 330, so the subtitle centres near y = 206, below
    // the title.
    painter.drawText(pixmap.rect().adjusted(0, size.height() / 4, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Die Filmdatenbank für Ihre Sammlung"));
    return pixmap;
}

} // namespace

QString AboutDialog::termsOfUse()
{
    return QStringLiteral(
        "Nutzungsbedingungen\n\n"
        "Fimbrel darf für private Zwecke kostenlos genutzt und weitergegeben werden, "
        "solange das Programm unverändert bleibt.\n\n"
        "Das Programm wird ohne jede Gewährleistung geliefert. Für Schäden an Daten, "
        "Datenträgern oder Geräten, die durch die Nutzung entstehen, wird keine Haftung "
        "übernommen. Legen Sie von wichtigen Datenbanken regelmässig Sicherungskopien an.\n\n"
        "Produktdaten und Cover, die über die Online Info Suche übernommen werden, "
        "unterliegen den Bedingungen ihres Anbieters.");
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("..über Fimbrel Kelda"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // The picture is 466 x 330; the splash's 365 height leaves about 35 for the version label.
    m_picture->setPixmap(aboutPicture(QSize(466, 330)));
    m_picture->setAlignment(Qt::AlignCenter);

    m_version = new QLabel(QStringLiteral("Version ") + platform::ownFileVersion(), this);
    m_version->setObjectName(QStringLiteral("VersionLabel"));
    m_version->setAlignment(Qt::AlignCenter);

    m_terms = new QPlainTextEdit(termsOfUse(), this);
    m_terms->setObjectName(QStringLiteral("Memo1"));
    m_terms->setReadOnly(true);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    // Ok accepts, so showAsAboutBox returns Accepted after it.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // No side or top margins, so the picture reaches the window's edges; only 6 at the bottom
    // below the Ok button.
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_picture);
    layout->addWidget(m_version);
    // Stretch 1 gives the terms all extra height in the about box.
    layout->addWidget(m_terms, 1);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
}

void AboutDialog::mousePressEvent(QMouseEvent* event)
{
    // A click puts the splash away, as users expect of one.
    if (m_splash)
        close();
    // In splash mode the window closes, but the base handler still runs.
    QDialog::mousePressEvent(event);
}

void AboutDialog::showAsSplash()
{
    m_splash = true;
    // Changing the flags hides a visible widget, which is why show() comes last.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    m_terms->hide();
    m_ok->hide();
    setFixedSize(466, 365);
    // Centred on the primary screen's free area; without a screen the window keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

int AboutDialog::showAsAboutBox()
{
    m_splash = false;
    // Resets the flags, so a dialog first used as splash becomes an ordinary dialog with title and
    // close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_terms->show();
    m_ok->show();
    setFixedSize(474, 597);
    // Blocks until Ok or the close button ends the dialog.
    return exec();
}

} // namespace mainwin
