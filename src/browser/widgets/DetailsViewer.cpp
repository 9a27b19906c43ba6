#include "browser/widgets/DetailsViewer.h"

#include "browser/BareListItems.h"
#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Win1252.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTextDocument>

namespace browser {

DetailsViewer::DetailsViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HTMLViewer1"));
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenLinks(false);
    // The viewer's two default fonts: proportional text and fixed pitch
    // (<tt>, <pre>, <code>...), each with the generic family behind it
    // where the named one is missing.
    QFont proportional(QStringLiteral("Times New Roman"));
    proportional.setStyleHint(QFont::Serif);
    document()->setDefaultFont(proportional);
    document()->setDefaultStyleSheet(
        QStringLiteral("tt, pre, code, kbd, samp { font-family: \"Courier New\", monospace; }"));
}

void DetailsViewer::showFile(const QString& path)
{
    const QByteArray bytes = platform::readWholeFile(path);
    m_file = path;
    m_folder = platform::folderOf(QFileInfo(path).absoluteFilePath());
    document()->setBaseUrl(QUrl::fromLocalFile(m_folder));
    setHtml(details::withListsAroundBareItems(platform::cp1252::toUnicode(bytes)));
}

QVariant DetailsViewer::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource || !(name.scheme().isEmpty() || name.isLocalFile()))
        return QTextBrowser::loadResource(type, name);

    // The page names its picture by a plain path, so "#" and "?" belong to
    // the file name and are put back where URL parsing split them off.
    QString path = name.isLocalFile() ? name.toLocalFile() : name.path(QUrl::FullyDecoded);
    if (name.hasQuery())
        path += u'?' + name.query(QUrl::FullyDecoded);
    if (name.hasFragment())
        path += u'#' + name.fragment(QUrl::FullyDecoded);
    if (QFileInfo(path).isRelative())
        path = m_folder + path;
    // The picture is a cover from the image folder, read under the rule for
    // side files: a FIFO or a link out of the folder gives no picture. The
    // answer is never empty: given nothing or a null image, the document
    // opens the file by itself, and a FIFO would stop the window for good.
    QImage image;
    try {
        QByteArray bytes = platform::readSideFile(path);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        image = reader.read();
    } catch (const platform::FileError&) {
    }
    return QVariant(image.isNull() ? placeholderPicture() : image);
}

QImage DetailsViewer::placeholderPicture()
{
    // An empty frame the size the page gives its picture, so scaling keeps
    // the line thin.
    static const QImage picture = [] {
        constexpr int Side = 234;
        QImage frame(Side, Side, QImage::Format_RGB32);
        frame.fill(QColor(0xA0, 0xA0, 0xA0));
        for (int y = 1; y < Side - 1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 1; x < Side - 1; ++x)
                line[x] = qRgb(0xF4, 0xF4, 0xF4);
        }
        return frame;
    }();
    return picture;
}

} // namespace browser
