// novelet-changes: writes the change log Changes.qnw from its readable
// source, changes/changes.txt.
//
// usage: novelet-changes SOURCE TARGET

#include "novelet/ChangeLogFile.h"
#include "novelet/ChangeSource.h"

#include "platform/CommandGuard.h"
#include "platform/FileIo.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only the program name plus SOURCE and TARGET are accepted; any other count prints the usage
    // line and exits with 2, a code kept apart from the 1 used for failures.
    if (args.size() != 3) {
        fprintf(stderr, "Aufruf: novelet-changes QUELLE ZIEL\n");
        return 2;
    }
    const QString source = args.at(1);
    const QString target = args.at(2);
    try {
        const QByteArray bytes = platform::readWholeFile(source);
        // A stateless decoder judges the whole buffer in one call, so one malformed byte sequence
        // sets hasError and the run stops before anything is parsed.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError())
            throw std::runtime_error("Die Quelle ist kein UTF-8-Text.");
        const QList<novelet::ChangeRecord> records = novelet::parseChangeSource(text);
        // The target is written only after the whole source has decoded and parsed, so a faulty
        // source never reaches it.
        platform::writeFileAtomically(target, novelet::encodeChangeLog(records));
        return 0;
    } catch (const novelet::ChangeSourceError& e) {
        // file:line: reason, as compilers report, so editors can jump there.
        fprintf(stderr, "%s:%d: %s\n", qPrintable(source), e.line(),
                qPrintable(QString::fromUtf8(e.what()).section(QStringLiteral(": "), 1)));
    } catch (const std::exception& e) {
        fprintf(stderr, "novelet-changes: %s\n", qPrintable(platform::errorText(e)));
    }
    // Every caught error, from reading, decoding, parsing or writing, ends here with exit code 1.
    return 1;
}
