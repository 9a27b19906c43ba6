/*
 * Serves the update program's tests over HTTP. Incoming bytes gather in m_buffers per socket until
 * the blank line that ends the headers. read then parses the request line and headers and records
 * them, and respond writes a 404, or a 200 with Content-Length and the body. For a slow path only
 * the first half is sent; the socket and the rest wait in m_held until release. Every response
 * says "Connection: close", and sockets delete themselves on disconnect.
 */
#pragma once

// A small HTTP server on 127.0.0.1 for the update program's tests: serves
// fixed bodies by path, answers 404 for anything else, records every
// request, and can hold a "slow" body after its first half until released.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

class UpdateServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;   // names in lower case
    };

    UpdateServer()
    {
        connect(this, &QTcpServer::newConnection, this, &UpdateServer::accept);
        // Port 0 lets the system choose a free port; host() reads the chosen one back.
        listen(QHostAddress::LocalHost, 0);
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    QString url(const QString& path) const { return QStringLiteral("http://") + host() + path; }

    // Serving a path again drops its slow flag, so a once-slow path is then sent whole.
    void serve(const QByteArray& path, const QByteArray& body) { m_bodies.insert(path, body); m_slow.remove(path); }
    // Sends half the body, then waits for release().
    void serveSlowly(const QByteArray& path, const QByteArray& body)
    {
        m_bodies.insert(path, body);
        m_slow.insert(path);
    }
    void remove(const QByteArray& path) { m_bodies.remove(path); }

    // Sends the rest of every held body.
    void release()
    {
        // The QPointer is null once a held socket has been deleted after a disconnect, and such
        // entries are skipped.
        for (const Held& held : std::as_const(m_held)) {
            if (held.socket) {
                held.socket->write(held.rest);
                held.socket->disconnectFromHost();
            }
        }
        m_held.clear();
    }

    const QList<Request>& requests() const { return m_requests; }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const Request& request : m_requests)
            list << request.path;
        return list;
    }

signals:
    void slowStarted(const QByteArray& path);

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void accept()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // Each socket gets its own lambda, so read knows which buffer to fill.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Only the headers are read; a request body, if any, is never consumed.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Split on '\n' only; trimmed() below removes the '\r' left on each line.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        m_buffers.remove(socket);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // The second word of the request line, e.g. "/updates/updates.ini" from "GET
        // /updates/updates.ini HTTP/1.1"; a query string stays part of the path.
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A colon at position 0 or none skips the line, so every recorded header has a name.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        m_requests << request;
        respond(socket, request.path);
    }

    void respond(QTcpSocket* socket, const QByteArray& path)
    {
        if (!m_bodies.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray body = m_bodies.value(path);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        if (!m_slow.contains(path)) {
            socket->write(body);
            socket->disconnectFromHost();
            return;
        }
        // Content-Length announces the full body, so the client keeps waiting; a 5-byte body sends
        // 2 bytes now and holds 3.
        const qsizetype half = body.size() / 2;
        socket->write(body.left(half));
        // Pushes the first half out now, before the test waits on slowStarted.
        socket->flush();
        m_held.append({socket, body.mid(half)});
        emit slowStarted(path);
    }

    QHash<QByteArray, QByteArray> m_bodies;
    QSet<QByteArray> m_slow;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Held> m_held;
    QList<Request> m_requests;
};
