#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class QEventLoop;
class QNetworkAccessManager;
class QCryptographicHash;

namespace platform {
class AtomicFileWriter;
}

namespace zup {

// The download component `THTTPGet`: one address into one file, on the
// thread that owns it, with progress, done and error events. Accepts "*/*",
// sends the agent "Updrift" and never uses a cache.
//
// The file is written beside its target and put in place only once it is
// complete (and, when a checksum is given, only when its SHA-256 matches),
// so a broken or aborted download never leaves a partial or foreign file
// under the target's name.
class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Wait mode: start() returns only when the download has ended, while
    // the thread keeps handling its events (the window stays responsive).
    void setWait(bool wait) { m_wait = wait; }
    bool waits() const { return m_wait; }

    // Starts the download. expectedSha256 (64 lower-case hex digits) makes
    // a download whose content differs end in checksumMismatch instead of
    // doneFile. A download still running is aborted first.
    void start(const QUrl& address, const QString& targetFile, const QString& expectedSha256 = {});
    // Ends a running download with the error event. Nothing when idle.
    void abort();
    // Ends a running download without any event (the window is going).
    void abortQuietly();
    bool isRunning() const { return m_reply != nullptr; }

    // The German text for the error of a finished reply.
    static QString errorText(QNetworkReply* reply);

signals:
    // After each received block: the size the server announced (0 if none)
    // and the bytes read so far.
    void progress(qint64 total, qint64 read);
    // The file is complete in its place: its name and the size the server
    // announced (the bytes read when it announced none).
    void doneFile(const QString& fileName, qint64 size);
    // Failure or abort; reason in German.
    void failed(const QString& reason);
    // The file arrived whole but its SHA-256 is not the expected one; it was
    // not put in place.
    void checksumMismatch(const QString& fileName, const QString& actualSha256);

private:
    void readAvailable();
    void finish();
    void fail(const QString& reason);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<platform::AtomicFileWriter> m_writer;
    std::unique_ptr<QCryptographicHash> m_hash;
    QString m_target;
    QString m_expectedSha256;
    QString m_writeError;
    qint64 m_read = 0;
    bool m_wait = false;
    bool m_quiet = false;
    QEventLoop* m_loop = nullptr;
};

} // namespace zup
