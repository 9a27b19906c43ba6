/*
 * Builds and writes the entry editor's small side files: an HTML preview page for a cover picture,
 * the picture dialog's filter, and a cover copy whose name the store picks. writeEditorPic always
 * writes the same page name into the temp folder, so each preview replaces the one before.
 * copyCover takes the extension from the chosen file and passes it to the store's naming.
 */
#include "editing/EditorSideFiles.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "store/SideFiles.h"

#include <QDateTime>

namespace editing {

QString editorPicHtml(const QString& picturePath)
{
    // Escaped, so that a quote or "<" in a folder name cannot end the
    // attribute early; ordinary paths read as they are.
    const QString q = QStringLiteral("\"");
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<body>"),
        QStringLiteral("<img src=") + q + picturePath.toHtmlEscaped() + q + QStringLiteral(" width=") + q
            + QStringLiteral("217") + q + QStringLiteral(" height=") + q + QStringLiteral("217") + q
            + QStringLiteral("></img>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // The final newline ends the last line too, so the page is five lines, each ended by a line
    // break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString writeEditorPic(const QString& tempFolder, const QString& picturePath)
{
    const QString page = platform::withTrailingSlash(tempFolder) + QStringLiteral("EditorPic.html");
    platform::writeFileAtomically(page, editorPicHtml(picturePath).toUtf8());
    return page;
}

QString pictureFilter()
{
    return QStringLiteral("Alle (*.jpg *.jpeg *.bmp);;JPEG-Grafikdatei (*.jpg);;"
                          "JPEG-Grafikdatei (*.jpeg);;Bitmaps (*.bmp)");
}

QString extensionOf(const QString& path)
{
    const QString name = platform::fileNameOf(path);
    // The search runs on the file name only, so a dot in a folder name is ignored; "a.tar.gz"
    // gives ".gz", and "README" gives an empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString copyCover(const QString& source, const QString& imageFolder, const QDateTime& now)
{
    const QString name = store::newCoverName(imageFolder, now, extensionOf(source));
    platform::copyWholeFile(source, imageFolder + name);
    return name;
}

bool hasLines(const QTextDocument& document)
{
    return !document.isEmpty();
}

} // namespace editing
