/*
 * Works out where the update program keeps its downloads and which server it asks. The staging
 * folder comes from an environment override or the user's cache folder, and it must exist, belong
 * to this user and have mode 0700 before it is used. A marker file in that folder switches the
 * list and file addresses to a test host named on the marker's first line. Otherwise the list
 * address comes from the environment or the built-in value. IsConnected checks loopback hosts
 * first and asks the system's reachability only for other hosts.
 */
#include "zup/UpdateSources.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInformation>

#include <sys/stat.h>
#include <unistd.h>

namespace zup {

namespace {

const QString BuiltInListAddress = QStringLiteral("http://www.korvana.de/updates/updates.ini");
// The LAN test server when "zembra.txt" names none.
const QString BuiltInTestHost = QStringLiteral("localhost");

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString stagingFolder()
{
    const QString overridden = qEnvironmentVariable("ZUP_STAGING_DIR");
    if (!overridden.isEmpty())
        return platform::withTrailingSlash(overridden);
    // With XDG_CACHE_HOME unset and the home folder "/home/u", the result is "/home/u/.cache/"
    // followed by the fixed subfolder.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return platform::withTrailingSlash(cache) + QStringLiteral("Korvana/ZUP/");
}

QString ensurePrivateStaging(const QString& folder)
{
    const int error = platform::makePrivateFolder(folder);
    if (error != 0)
        return QStringLiteral("Der Zwischenspeicher %1 kann nicht angelegt werden: %2")
            .arg(folder, platform::fileErrorText(error));

    // Trailing slashes are removed so that lstat examines the entry itself. A trailing "/" would
    // make the lookup follow a symbolic link. A lone "/" is kept.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow links, so a symbolic link reports a link type, fails S_ISDIR and is
    // refused.
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("Der Zwischenspeicher %1 kann nicht geprüft werden: %2")
            .arg(folder, platform::fileErrorText(errno));
    // Downloaded files wait here until they are installed, the update
    // program's own until the main program's next start: nobody else may
    // put or change a file in it.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QStringLiteral("Der Zwischenspeicher %1 ist kein eigener Ordner dieses Benutzers "
                              "und wird nicht verwendet.")
            .arg(folder);
    // Masking with 07777 also catches setuid, setgid and sticky bits, so any mode other than
    // exactly 0700 (0755, for example) is reset with chmod.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return QStringLiteral("Der Zwischenspeicher %1 kann nicht geschützt werden: %2")
            .arg(folder, platform::fileErrorText(errno));
    // An empty text is the caller's sign that the folder may be used.
    return {};
}

QString testServerMarker(const QString& staging)
{
    return staging + QStringLiteral("zembra.txt");
}

bool testServerMode(const QString& staging)
{
    return QFileInfo::exists(testServerMarker(staging));
}

QString testServerHost(const QString& staging)
{
    QFile marker(testServerMarker(staging));
    // If the marker cannot be opened, or its first line (read up to 1024 bytes) is blank after
    // trimming, the built-in test host is used.
    if (marker.open(QIODevice::ReadOnly)) {
        const QString host = QString::fromUtf8(marker.readLine(1024)).trimmed();
        if (!host.isEmpty())
            return host;
    }
    return BuiltInTestHost;
}

QString publicListAddress()
{
    const QString overridden = qEnvironmentVariable("ZUP_UPDATE_URL");
    return overridden.isEmpty() ? BuiltInListAddress : overridden;
}

QString testListAddress(const QString& host)
{
    return QStringLiteral("http://") + host + QStringLiteral("/updates/updates.ini");
}

QString testFileAddress(const QString& address, const QString& host)
{
    return QStringLiteral("http://") + host + QStringLiteral("/updates/")
           + address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsConnected(const QUrl& address)
{
    if (isLoopback(address.host()))
        return true;
    // The static variable loads the reachability backend once per process, on the first call that
    // is not for a loopback host. Later calls reuse that result.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // Without a backend or an instance, the answer is "connected", so the download is tried rather
    // than blocked.
    if (!loaded || !QNetworkInformation::instance())
        return true;
    // Every reachability value other than Disconnected counts as connected, Unknown included.
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace zup
