/*
 * Fetches one URL into memory with a GET that keeps servicing events while it waits, and wraps
 * that fetch as a Downloader. downloadUrl runs the request inside a local event loop that ends on
 * the reply's finished signal. A single-shot timer and the progress handler can abort the reply,
 * and the flags they set decide which error text wins afterwards.
 */
#include "online/ProductDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace online {

DownloadResult downloadUrl(const QString& url, int timeoutMs, qint64 sizeLimit)
{
    DownloadResult result;
    // StrictMode rejects malformed input, and a relative address has no host, so either fails here
    // before any request is made.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) {
        result.error = QStringLiteral("Ungültige Adresse: %1").arg(url);
        return result;
    }
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Either the bytes received so far or the announced total can trip the limit; Qt reports total
    // as -1 when the length is unknown, so then only received counts.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > sizeLimit || total > sizeLimit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A reply that is already finished sends no further finished signal, so waiting in the loop
    // would last until the deadline.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (timedOut) {
        result.error = QStringLiteral("Zeitüberschreitung beim Laden von %1").arg(url);
    } else if (tooLarge) {
        result.error =
            QStringLiteral("Die Antwort von %1 ist größer als %2 MB").arg(url).arg(sizeLimit / (1024 * 1024));
    } else if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = status > 0
                           ? QStringLiteral("Der Server antwortete mit HTTP %1 auf %2").arg(status).arg(url)
                           : QStringLiteral("Laden von %1 fehlgeschlagen: %2").arg(url, reply->errorString());
    } else {
        result.body = reply->readAll();
        // The body is measured again after reading; the message shows the limit in whole MB, so 20
        // * 1024 * 1024 prints as 20.
        if (result.body.size() > sizeLimit) {
            result.body.clear();
            result.error = QStringLiteral("Die Antwort von %1 ist größer als %2 MB")
                               .arg(url)
                               .arg(sizeLimit / (1024 * 1024));
        } else {
            result.ok = true;
        }
    }
    reply->deleteLater();
    return result;
}

Downloader networkDownloader()
{
    // Uses the default time-out and size limit; on failure the body is set to an empty array and
    // the error text is dropped.
    return [](const QString& url, QByteArray& body) {
        DownloadResult result = downloadUrl(url);
        body = result.ok ? result.body : QByteArray();
        return result.ok;
    };
}

} // namespace online
