#include "VersionMarker.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The version marker of the deliverable this library is linked into. The
// update program finds it by scanning the file on disk.
extern "C" __attribute__((used)) const char korvana_file_version_marker[] =
    "KORVANA"
    "FILEVERSION=" FIMBREL_FILE_VERSION;

namespace platform {

namespace {

const QString kUnknownVersion = QStringLiteral("?.?.?.?");

// Longest accepted value: "65535.65535.65535.65535".
constexpr qsizetype kMaxValueLength = 23;
constexpr qsizetype kChunkSize = 4 << 20;

// Kept in two pieces so that this scanner, compiled into the same file as a
// marker, does not contain the whole pattern and never finds itself.
QByteArray markerPattern()
{
    QByteArray pattern("KORVANA");
    pattern += "FILEVERSION=";
    return pattern;
}

// Four decimal numbers of 16 bits each, joined by ".", or empty.
QString versionFromValue(const QByteArray& value)
{
    const QList<QByteArray> parts = value.split('.');
    if (parts.size() != 4)
        return {};
    QStringList numbers;
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part.size() > 5)
            return {};
        for (char c : part) {
            if (c < '0' || c > '9')
                return {};
        }
        const uint number = part.toUInt();
        if (number > 0xFFFF)
            return {};
        numbers << QString::number(number);
    }
    return numbers.join(QLatin1Char('.'));
}

QString ownExecutable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

} // namespace

QString ownFileVersion()
{
    static const qsizetype prefix = markerPattern().size();
    return QString::fromLatin1(korvana_file_version_marker + prefix);
}

QString legalCopyright()
{
    return QStringLiteral(FIMBREL_COPYRIGHT);
}

QString FileVersionText(const QString& path)
{
    const QString file = path.trimmed().isEmpty() ? ownExecutable() : path.trimmed();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kUnknownVersion;

    const QByteArray pattern = markerPattern();
    QByteArray buffer;
    qsizetype searchFrom = 0;
    bool atEnd = false;

    while (true) {
        if (!atEnd) {
            const qsizetype oldSize = buffer.size();
            buffer.resize(oldSize + kChunkSize);
            ssize_t n;
            do {
                n = ::read(fd, buffer.data() + oldSize, size_t(kChunkSize));
            } while (n < 0 && errno == EINTR);
            buffer.resize(oldSize + qMax<ssize_t>(n, 0));
            atEnd = n <= 0;
        }

        while (true) {
            const qsizetype found = buffer.indexOf(pattern, searchFrom);
            if (found < 0) {
                // Keep a tail that may hold the start of a marker cut by
                // the chunk border.
                const qsizetype keep = qMin(buffer.size(), pattern.size() - 1);
                buffer.remove(0, buffer.size() - keep);
                searchFrom = 0;
                break;
            }
            const qsizetype valueStart = found + pattern.size();
            const qsizetype valueEnd = qMin(buffer.size(), valueStart + kMaxValueLength + 1);
            const qsizetype nul = buffer.indexOf('\0', valueStart);
            if (nul >= 0 && nul < valueEnd) {
                const QString version = versionFromValue(buffer.mid(valueStart, nul - valueStart));
                if (!version.isEmpty()) {
                    ::close(fd);
                    return version;
                }
                searchFrom = found + 1;
                continue;
            }
            if (valueEnd == buffer.size() && !atEnd) {
                // The value runs past the chunk: read on, keeping the marker.
                buffer.remove(0, found);
                searchFrom = 0;
                break;
            }
            searchFrom = found + 1;
        }
        if (atEnd)
            break;
    }
    ::close(fd);
    return kUnknownVersion;
}

} // namespace platform
