#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file helpers for fixtures: no error handling beyond an empty result.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
