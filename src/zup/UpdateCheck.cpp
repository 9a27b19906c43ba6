/*
 * Fetches the update list once, outside the window, and turns it into printable rows.
 * checkForUpdates downloads into a temporary folder with the Downloader in wait mode and collects
 * the outcome through its doneFile and failed events. It then parses the list and builds rows
 * against the registry; runCheck prints the result and maps it to an exit code.
 */
#include "zup/UpdateCheck.h"

#include "appregistry/LiveUpdateRegistry.h"
#include "platform/CommandGuard.h"
#include "platform/FileIo.h"
#include "zup/Downloader.h"
#include "zup/UpdateList.h"
#include "zup/UpdateRows.h"
#include "zup/UpdateSources.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

namespace zup {

CheckResult checkForUpdates(const QString& staging)
{
    CheckResult result;
    const QString address =
        testServerMode(staging) ? testListAddress(testServerHost(staging)) : publicListAddress();

    // The temporary folder and the list in it are removed when scratch goes out of scope at
    // return.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        result.error = QStringLiteral("Kein temporärer Ordner für die Updateliste: ") + scratch.errorString();
        return result;
    }
    const QString listFile = scratch.filePath(QStringLiteral("updates.ini"));

    Downloader download;
    // size stays -1 unless doneFile fires, so a download that reported neither event, or an empty
    // file, is reported as empty.
    qint64 size = -1;
    QString failure;
    QObject::connect(&download, &Downloader::doneFile,
                     [&](const QString&, qint64 announced) { size = announced; });
    QObject::connect(&download, &Downloader::failed, [&](const QString& reason) { failure = reason; });
    download.setWait(true);
    download.start(QUrl(address), listFile);

    if (!failure.isEmpty() || size <= 0) {
        result.error = QStringLiteral("Die Updateliste %1 konnte nicht geladen werden: %2")
                           .arg(address, failure.isEmpty() ? QStringLiteral("Sie ist leer.") : failure);
        return result;
    }

    // Set before parsing, so a read or registry error afterwards leaves fetched true and makes
    // runCheck return 1 rather than 2.
    result.fetched = true;
    try {
        const UpdateList list = UpdateList::parse(platform::readWholeFile(listFile));
        QStringList applications;
        LiveUpdateRegistry::ListApplications(applications);
        BuiltRows built = Updatedownloads(list, applications, [](const QString& application) {
            return LiveUpdateRegistry::ReadApplicationPath(application);
        });
        markCurrentRows(built.rows);
        result.lines = checkLines(built.rows);
        for (const QString& refused : built.refused)
            result.notes << QStringLiteral("Eintrag mit ungültigem Dateinamen übergangen: ") + refused;
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = platform::errorText(e);
    }
    return result;
}

int runCheck(const QString& staging)
{
    const CheckResult result = checkForUpdates(staging);
    // Notes are printed even when the check failed.
    for (const QString& note : result.notes)
        std::fprintf(stderr, "ZUP: %s\n", note.toUtf8().constData());
    if (!result.ok) {
        std::fprintf(stderr, "ZUP: %s\n", result.error.toUtf8().constData());
        return result.fetched ? 1 : 2;
    }
    for (const QString& line : result.lines)
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace zup
