#include "main/StartUp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mainwin {

bool splashSuppressed(const QStringList& argumentsAfterProgram)
{
    return !argumentsAfterProgram.isEmpty() && argumentsAfterProgram.first() == QLatin1String("/ISS");
}

bool loadQtTranslations(QCoreApplication& app)
{
    // German whatever the user's locale: the program's own texts are German.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

} // namespace mainwin
