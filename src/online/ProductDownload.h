#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The HTTP download of the online search: one GET into memory.
namespace online {

// A request that has not finished after this long fails.
constexpr int DownloadTimeoutMs = 20000;
// An answer larger than this fails as soon as it grows past it, so a giant
// cover never fills memory or the disk.
constexpr qint64 DownloadSizeLimit = 20 * 1024 * 1024;

struct DownloadResult {
    bool ok = false;
    QByteArray body;
    QString error; // German, for fimbrel-cli; the dialog stays silent
};

// Runs the GET in a local event loop, so the window keeps painting while it
// waits. Follows no proxy setting. Any failure (connection, HTTP status,
// time-out, size) gives ok = false and no body.
DownloadResult downloadUrl(const QString& url, int timeoutMs = DownloadTimeoutMs,
                           qint64 sizeLimit = DownloadSizeLimit);

// Download(Url, Stream): true with the body, false on any failure.
using Downloader = std::function<bool(const QString& url, QByteArray& body)>;
Downloader networkDownloader();

} // namespace online
