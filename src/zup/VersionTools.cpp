/*
 * Compares version texts by cutting them into four parts and zero-padding them to a common width.
 * Formats byte counts in growing units with a German decimal comma. Reads the version of an
 * installed file from its marker, falling back to the first line of a ".ver" file beside it.
 */
#include "zup/VersionTools.h"

#include "platform/FileIo.h"
#include "platform/GermanFormat.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace zup {

namespace {

// Three parts up to the next "." (empty when there is none, and then
// nothing is taken away), the rest as the fourth.
QStringList versionParts(QString text)
{
    // "1.2" gives "1", "", "" and "2": the first dot is consumed, the two later searches find
    // none, and the remainder "2" becomes the fourth part.
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            parts << QString();
        } else {
            parts << text.left(dot);
            text.remove(0, dot + 1);
        }
    }
    parts << text;
    return parts;
}

QString joinedPadded(const QStringList& parts, qsizetype length)
{
    QStringList padded;
    for (const QString& part : parts)
        padded << part.rightJustified(length, QLatin1Char('0'));
    return padded.join(QLatin1Char('.'));
}

} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList partsA = versionParts(a);
    const QStringList partsB = versionParts(b);
    qsizetype longest = 0;
    for (const QString& part : partsA + partsB)
        longest = std::max(longest, part.size());
    const int order =
        QString::compare(joinedPadded(partsA, longest), joinedPadded(partsB, longest), Qt::CaseSensitive);
    // QString::compare may return any negative or positive number, so the result is reduced to -1,
    // 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QString FormatByteSize(qint64 bytes)
{
    // The boundary value 1024 itself stays in bytes.
    if (bytes <= 1024)
        return QString::number(bytes) + QStringLiteral(" Byte");
    static const char* const units[] = {"Byte", "KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes);
    int unit = 0;
    // "TB" is the last unit: sizes beyond 1024 TB stay in TB.
    while (size > 1024 && unit < 4) {
        size /= 1024;
        ++unit;
    }
    return platform::german::number(size, 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString installedVersion(const QString& folder, const QString& fileName)
{
    const QString path = folder + fileName;
    // A missing file gives "?.?.?.?" even when a ".ver" file exists.
    if (!QFileInfo::exists(path))
        return UnknownVersion;
    const QString version = FileVersionText(path);
    // The ".ver" file is read only when the marker gives no version and that file exists.
    if (version != UnknownVersion || !QFileInfo::exists(path + QStringLiteral(".ver")))
        return version;
    const QByteArray text = platform::readWholeFile(path + QStringLiteral(".ver"));
    QByteArray line = text.left(text.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace zup
