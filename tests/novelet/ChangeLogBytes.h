#pragma once

// Change-log records written byte by byte at their offsets, independently
// of the plug-in's own codec, so tests check the reader against the format
// rather than against itself.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace changelogbytes {

constexpr int RecordSize = 704;
constexpr int OffProgramm = 0;
constexpr int OffArt = 32;
constexpr int OffText = 36;
constexpr int OffTextLaenge = 636;
constexpr int OffDanke = 640;
constexpr int OffChangeVersion = 671;

inline void putShort(QByteArray& record, int offset, const QByteArray& latin1)
{
    record[offset] = char(latin1.size());
    std::memcpy(record.data() + offset + 1, latin1.constData(), size_t(latin1.size()));
}

inline void putInt(QByteArray& record, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, record.data() + offset);
}

// Texts are given as Windows-1252 bytes.
inline QByteArray record(const QByteArray& programm, qint32 art, const QByteArray& text, const QByteArray& danke,
                         const QByteArray& version)
{
    QByteArray r(RecordSize, '\0');
    putShort(r, OffProgramm, programm);
    putInt(r, OffArt, art);
    std::memcpy(r.data() + OffText, text.constData(), size_t(text.size()));
    putInt(r, OffTextLaenge, qint32(text.size()));
    putShort(r, OffDanke, danke);
    putShort(r, OffChangeVersion, version);
    return r;
}

} // namespace changelogbytes
