#pragma once

// The common ground of the update program's tests: two installed programs
// (the main program "Fimbrel" and the update program "ZUP") in folders of
// their own, a private staging folder whose "zembra.txt" points at a test
// server on 127.0.0.1, and helpers for versioned files and list lines.

#include "UpdateServer.h"

#include "appregistry/LiveUpdateRegistry.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>

class ZupTestKit {
public:
    ZupTestKit()
    {
        platform::Registry().deleteKey(QStringLiteral("Software\\Korvana"));
        mainFolder = dir.path() + QStringLiteral("/fimbrel/");
        zupFolder = dir.path() + QStringLiteral("/zup/");
        staging = dir.path() + QStringLiteral("/staging/");
        QDir().mkpath(mainFolder);
        QDir().mkpath(zupFolder);
        platform::makePrivateFolder(staging);
        LiveUpdateRegistry::RegisterApplication(mainFolder + QStringLiteral("Fimbrel"), QStringLiteral("FimboKelda"),
                                                QStringLiteral("1.0.0.0"));
        LiveUpdateRegistry::RegisterApplication(zupFolder + QStringLiteral("ZUP"), QStringLiteral("Updrift"),
                                                QStringLiteral("1.0.0.0"));
        writeFile(staging + QStringLiteral("zembra.txt"), server.host().toUtf8() + "\n");
    }

    // A program file carrying a version marker (ELF head, so it counts as a
    // program when installed new).
    static QByteArray program(const QByteArray& version, const QByteArray& payload)
    {
        QByteArray marker("KORVANA");
        marker += "FILEVERSION=";
        return QByteArray("\x7F" "ELF", 4) + payload + '\0' + marker + version + '\0';
    }

    static QString sha256(const QByteArray& body)
    {
        return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    }

    // "key=http://www.korvana.de/updates/<name>,<version>,sha256=<hash of body>"
    static QString line(const QString& key, const QString& name, const QString& version, const QByteArray& body)
    {
        return key + QStringLiteral("=http://www.korvana.de/updates/") + name + QLatin1Char(',') + version
               + QStringLiteral(",sha256=") + sha256(body);
    }

    void serveList(const QStringList& lines) { server.serve("/updates/updates.ini", lines.join('\n').toUtf8() + '\n'); }
    void serveFile(const QString& name, const QByteArray& body) { server.serve("/updates/" + name.toUtf8(), body); }

    static void writeFile(const QString& path, const QByteArray& content, int mode = 0)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        file.close();
        if (mode != 0)
            ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
    }

    // Content of a file, or "<fehlt>" when it does not exist.
    static QByteArray content(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
    }

    static int mode(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    static QStringList commands()
    {
        QStringList list;
        LiveUpdateRegistry::ListCommands(list);
        return list;
    }

    QTemporaryDir dir;
    UpdateServer server;
    QString mainFolder;
    QString zupFolder;
    QString staging;
};
