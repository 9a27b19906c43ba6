#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace mainwin {

// How a second start hands a database to the running first instance: a
// local socket beside the single-instance lock. The lock's folder is private
// to the user (0700), so only the user's own programs reach the socket.
//
// One request is one line: the absolute path, UTF-8, then "\n". The first
// instance answers "ok\n" once it has taken the path, so the second start
// knows it may end quietly.
QString instanceSocketPath(const QString& mutexName);

// Only the holder of the single-instance lock listens, so a socket file left
// by a killed first instance is removed before listening.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(const QString& socketPath, QObject* parent = nullptr);
    ~InstanceServer() override;
    bool isListening() const;

signals:
    void databaseHandedOver(const QString& path);

private:
    void takeConnection();
    QLocalServer* m_server;
};

// The second start's side: true when the first instance confirmed the path
// within timeoutMs.
bool handOverDatabase(const QString& socketPath, const QString& path, int timeoutMs = 5000);

} // namespace mainwin
