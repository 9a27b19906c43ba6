#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

bool looksLikeAddress(const QString& text)
{
    // "http://...", "mailto:..." - a scheme of at least two letters, so a
    // plain path never counts as an address.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

bool shellOpen(const QString& fileOrUrl, const QStringList& arguments)
{
    const QString target = fileOrUrl.trimmed();
    if (target.isEmpty())
        return false;

    const QFileInfo info(target);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), arguments);

    if (info.exists())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (looksLikeAddress(target))
        return QDesktopServices::openUrl(QUrl(target));
    return false;
}

} // namespace platform
