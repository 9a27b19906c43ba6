/*
 * Passes a database path from a second start to the running first instance over a local socket.
 * The socket path is the lock file's path with a ".socket" ending. InstanceServer listens there
 * and turns each received line into databaseHandedOver. handOverDatabase is the sender: it writes
 * one line and waits for the "ok\n" confirmation. The server writes the confirmation and
 * disconnects before it emits the signal, so the sender's wait does not depend on how the path is
 * then handled.
 */
#include "main/InstanceChannel.h"

#include "platform/NamedMutex.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace mainwin {

namespace {
// A path longer than this is no path a user hands over; the limit keeps a
// stray client from making the first instance buffer without end.
constexpr qint64 MaxRequestBytes = 64 * 1024;
// The client compares its answer byte for byte with this constant, so both sides must use exactly
// this text.
const QByteArray Confirmation = QByteArrayLiteral("ok\n");
} // namespace

QString instanceSocketPath(const QString& mutexName)
{
    QString path = platform::NamedMutex::lockFilePath(mutexName);
    // For example "dir/name.lock" becomes "dir/name.socket". A path without the ".lock" ending
    // simply gets ".socket" appended.
    if (path.endsWith(QLatin1String(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

InstanceServer::InstanceServer(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Removes a socket file left at this path, because listen fails while one exists.
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // If listening fails, nothing is connected and isListening() reports false for the caller to
    // check.
    if (m_server->listen(socketPath))
        connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::takeConnection);
}

InstanceServer::~InstanceServer()
{
    m_server->close();
}

bool InstanceServer::isListening() const
{
    return m_server->isListening();
}

void InstanceServer::takeConnection()
{
    // Takes every pending connection, not just one. Each socket deletes itself once it
    // disconnects.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // An incomplete line waits for more data. Past the limit without a "\n", the
            // connection is dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestBytes)
                    socket->abort();
                return;
            }
            // chopped(1) removes the trailing "\n".
            const QString path = QString::fromUtf8(socket->readLine(MaxRequestBytes)).chopped(1);
            socket->write(Confirmation);
            socket->flush();
            socket->disconnectFromServer();
            // An empty line is still confirmed, but it emits nothing.
            if (!path.isEmpty())
                emit databaseHandedOver(path);
        });
    }
}

// Each wait may use the whole timeoutMs, so the total time can be several times that.
bool handOverDatabase(const QString& socketPath, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // Reads until a "\n" arrives. Any answer other than exactly "ok\n", including extra bytes,
    // gives false.
    while (!answer.endsWith('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer == Confirmation;
}

} // namespace mainwin
