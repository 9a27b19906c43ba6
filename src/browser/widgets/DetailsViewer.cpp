#include "browser/widgets/DetailsViewer.h"

#include "browser/BareListItems.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Win1252.h"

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
    document()->setDefaultStyleSheet(QStringLiteral(
        "tt, pre, code, kbd, samp { font-family: \"Courier New\", monospace; }"));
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
    QImageReader reader(path);
    const QImage image = reader.read();
    // An invalid answer lets the viewer draw its missing-picture placeholder.
    return image.isNull() ? QVariant() : QVariant(image);
}

} // namespace browser
