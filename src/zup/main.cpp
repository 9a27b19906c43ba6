// ZUP: the update program Updrift.

#include "platform/FileIo.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "platform/widgets/QtPrompter.h"
#include "zup/UpdateCheck.h"
#include "zup/UpdateSession.h"
#include "zup/UpdateSources.h"
#include "zup/widgets/UpdateWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace {

void showStartError(const QString& text)
{
    // Also on the terminal, for starts from a shell or a script.
    std::fprintf(stderr, "ZUP: %s\n", text.toUtf8().constData());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Z.U.P."), text, QMessageBox::Ok);
    box.exec();
}

void loadQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace

int main(int argc, char* argv[])
{
    platform::ignoreFileSizeSignal();

    // For administrators and scripts: the rows, without a window or display.
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ZUP"));
        return zup::runCheck(zup::stagingFolder());
    }

    // One update program at a time; a second start ends without a word.
    platform::NamedMutex mutex(QString::fromLatin1(zup::UpdateSession::MutexName));
    if (mutex.alreadyExisted())
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZUP"));
    QApplication::setApplicationDisplayName(QStringLiteral("Z.U.P."));
    QApplication::setOrganizationName(QStringLiteral("Korvana"));
    loadQtTranslations(app);

    // Without a usable registry no installed program can be found.
    const QString hiveProblem = platform::Registry::checkHive();
    if (!hiveProblem.isEmpty()) {
        showStartError(hiveProblem);
        return 1;
    }
    const QString staging = zup::stagingFolder();
    const QString stagingProblem = zup::ensurePrivateStaging(staging);
    if (!stagingProblem.isEmpty()) {
        showStartError(stagingProblem);
        return 1;
    }

    platform::QtPrompter prompter;
    zup::UpdateWindow window(prompter);
    prompter.setParent(&window);
    window.FormCreate({QCoreApplication::applicationFilePath(), app.arguments().mid(1), staging});
    window.show();
    return app.exec();
}
