/*
 * Downloads one URL into a file through an AtomicFileWriter and hashes every block with SHA-256 as
 * it is written. start opens the writer and issues the GET. readAvailable streams blocks into the
 * writer and the hash and emits progress. finish drains the rest, then checks the write error, the
 * network error, the announced length and the checksum, in that order, and only then commits and
 * emits doneFile. At most one of failed, checksumMismatch and doneFile comes per download,
 * abortQuietly emits none, and in wait mode start blocks until finish quits its loop.
 */
#include "zup/Downloader.h"

#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/FileIo.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zup {

Downloader::Downloader(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

Downloader::~Downloader()
{
    if (m_reply) {
        // Disconnecting first keeps the abort from calling finish on an object being destroyed, so
        // the destructor emits no signal.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Downloader::start(const QUrl& address, const QString& targetFile, const QString& expectedSha256)
{
    // A download still running is aborted first; since abort finishes it at once, the old download
    // reports failed with the cancellation text before the new state is set up.
    abort();

    m_target = targetFile;
    m_expectedSha256 = expectedSha256;
    // Reset for each download; a write error left from the last one would otherwise make
    // readAvailable skip every block.
    m_writeError.clear();
    m_read = 0;
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    try {
        // Scratch until it is complete; a file that arrives whole is synced
        // where it is installed.
        platform::AtomicFileWriter::Options options;
        options.sync = false;
        options.fixedMode = 0600;
        m_writer = std::make_unique<platform::AtomicFileWriter>(targetFile, options);
    } catch (const std::exception& e) {
        // The download has ended before it began: the error event comes
        // before start() returns, as it would in wait mode.
        m_writer.reset();
        fail(platform::errorText(e));
        return;
    }

    QNetworkRequest request(address);
    request.setRawHeader("Accept", "*/*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Updrift"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &Downloader::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &Downloader::finish);

    if (m_wait) {
        QEventLoop loop;
        m_loop = &loop;
        // The reply may already be over (a refused connection can finish
        // within get()).
        if (m_reply)
            loop.exec();
        m_loop = nullptr;
    }
}

void Downloader::abort()
{
    if (m_reply)
        m_reply->abort(); // finishes with OperationCanceledError, now
}

void Downloader::abortQuietly()
{
    if (!m_reply)
        return;
    // The flag holds only during abort(), which runs finish at once; finish then quits a waiting
    // loop and drops the writer but emits nothing.
    m_quiet = true;
    m_reply->abort();
    m_quiet = false;
}

void Downloader::readAvailable()
{
    // After a failed write, later blocks are neither hashed nor written, and the reply has already
    // been aborted.
    if (!m_reply || !m_writer || !m_writeError.isEmpty())
        return;
    const QByteArray block = m_reply->readAll();
    m_read += block.size();
    m_hash->addData(block);
    try {
        m_writer->write(block);
    } catch (const std::exception& e) {
        m_writeError = platform::errorText(e);
        // The abort makes finish run, and finish reports this write error rather than the
        // cancellation.
        m_reply->abort();
        return;
    }
    // After every block, as the component did: QNetworkReply's own progress
    // signal is held back for 100 ms at a time and may skip a block.
    if (!block.isEmpty()) {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // The total is the announced Content-Length, or 0 when the server sends none, so a
        // receiver has to read 0 as unknown.
        emit progress(announced.isValid() ? qMax<qint64>(announced.toLongLong(), 0) : 0, m_read);
    }
}

void Downloader::finish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Drains bytes that arrived without a readyRead; this must happen while m_reply is still set,
    // because readAvailable returns early without it.
    if (reply->error() == QNetworkReply::NoError)
        readAvailable();
    // Cleared before any signal, so a slot that calls start() again finds no running reply;
    // deleteLater keeps reply usable for the rest of this method.
    m_reply = nullptr;
    reply->deleteLater();
    if (m_loop)
        m_loop->quit();

    // Moving the writer into a local means it is destroyed uncommitted on every early return
    // below.
    std::unique_ptr<platform::AtomicFileWriter> writer = std::move(m_writer);
    if (m_quiet)
        return;
    // Checked before the network error, because a write failure aborts the reply, which would
    // otherwise be reported as a cancellation.
    if (!m_writeError.isEmpty())
        return fail(m_writeError);
    if (reply->error() != QNetworkReply::NoError)
        return fail(errorText(reply));

    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length any length is accepted; with one, 800 bytes received of an
    // announced 1000 fails with "nach 800 von 1000 Bytes".
    const qint64 size = announced.isValid() ? announced.toLongLong() : m_read;
    if (announced.isValid() && size != m_read)
        return fail(QStringLiteral("Die Übertragung endete nach %1 von %2 Bytes.").arg(m_read).arg(size));

    const QString actual = QString::fromLatin1(m_hash->result().toHex());
    // toHex gives lowercase digits, so the expected checksum must be lowercase to match; an empty
    // expectation skips the check. On a mismatch the file is not committed.
    if (!m_expectedSha256.isEmpty() && actual != m_expectedSha256) {
        emit checksumMismatch(m_target, actual);
        return;
    }
    try {
        writer->commit();
    } catch (const std::exception& e) {
        return fail(platform::errorText(e));
    }
    emit doneFile(m_target, size);
}

void Downloader::fail(const QString& reason)
{
    emit failed(reason);
}

QString Downloader::errorText(QNetworkReply* reply)
{
    // Read before the switch, though only the default case uses it, for replies such as 404 whose
    // status is 400 or more.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Der Download wurde abgebrochen.");
    case QNetworkReply::ConnectionRefusedError:
        // authority() includes the port when the URL has one; the not-found case uses host(),
        // which does not.
        return QStringLiteral("Der Server %1 lehnt die Verbindung ab.").arg(reply->url().authority());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Server %1 wurde nicht gefunden.").arg(reply->url().host());
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Der Server %1 antwortet nicht.").arg(reply->url().authority());
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server %1 hat die Verbindung vorzeitig beendet.")
            .arg(reply->url().authority());
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Die Adresse %1 wird nicht unterstützt.").arg(reply->url().toString());
    default:
        if (status >= 400)
            return QStringLiteral("Der Server antwortete auf %1 mit dem HTTP-Status %2.")
                .arg(reply->url().toString())
                .arg(status);
        return QStringLiteral("Netzwerkfehler %1 beim Laden von %2.")
            .arg(int(reply->error()))
            .arg(reply->url().toString());
    }
}

} // namespace zup
