/*
 * Reads the command line at start-up and installs Qt's German translations.
 */
#include "main/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mainwin {

bool splashSuppressed(const QStringList& argumentsAfterProgram)
{
    return !argumentsAfterProgram.isEmpty() && argumentsAfterProgram.first() == QLatin1String("/ISS");
}

QString databaseArgument(const QStringList& argumentsAfterProgram, const QString& startFolder)
{
    // The list is copied, so the caller's arguments stay untouched when "/ISS" is dropped.
    QStringList rest = argumentsAfterProgram;
    if (splashSuppressed(rest))
        rest.removeFirst();
    // An empty first argument counts as no database.
    if (rest.isEmpty() || rest.first().isEmpty())
        return {};
    // For example, start folder "/home/a" and "../b/x.fmz" give "/home/b/x.fmz".
    return QDir::cleanPath(QDir(startFolder).absoluteFilePath(rest.first()));
}

bool loadQtTranslations(QCoreApplication& app)
{
    // German whatever the user's locale: the program's own texts are German.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without the delete, the failed translator would stay alive as a child of the application
        // until it ends.
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

} // namespace mainwin
