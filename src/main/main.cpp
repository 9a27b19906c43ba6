// Fimbrel: the film catalogue's main program.

#include "appregistry/LiveUpdateRegistry.h"
#include "main/InstanceChannel.h"
#include "main/MainWindow.h"
#include "main/ProgramIcon.h"
#include "main/StartUp.h"
#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "platform/widgets/QtPrompter.h"
#include "store/widgets/PasswordDialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void showStartError(const QString& text)
{
    // Also on the terminal, for starts from a shell or a script.
    fprintf(stderr, "Fimbrel: %s\n", qPrintable(text));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fimbrel"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    platform::ignoreFileSizeSignal();

    // The single-instance guard comes before anything else, so a second start
    // touches neither the registry nor the settings nor any other file.
    platform::NamedMutex mutex(QStringLiteral("FimboKelda"));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fimbrel"));
    QApplication::setWindowIcon(mainwin::programIcon());
    QApplication::setOrganizationName(QStringLiteral("Korvana"));
    // Qt's own dialogs and buttons speak German like the rest of the program.
    mainwin::loadQtTranslations(app);

    const QString databaseArgument = mainwin::databaseArgument(app.arguments().mid(1), QDir::currentPath());
    const QString socketPath = mainwin::instanceSocketPath(QStringLiteral("FimboKelda"));
    if (mutex.alreadyExisted()) {
        // With a database named, the running program opens it; without one
        // (or when it does not answer) the second start is refused.
        if (!databaseArgument.isEmpty() && mainwin::handOverDatabase(socketPath, databaseArgument))
            return 0;
        showStartError(QStringLiteral("Das Programm ist bereits gestartet."));
        return 1;
    }

    // A hive we cannot use is never overwritten: the program runs on its
    // defaults held in memory and says so once.
    const QString hiveProblem = platform::Registry::checkHive();
    if (!hiveProblem.isEmpty())
        platform::Registry::useMemoryHive();

    // File commands the update program left for us. A command that fails
    // stops the start; the commands stay pending for the next one.
    try {
        LiveUpdateRegistry::RunPendingCommands();
    } catch (const std::exception& e) {
        showStartError(
            QStringLiteral("Die vom Update-Programm hinterlassenen Dateibefehle konnten nicht "
                           "ausgeführt werden:\n%1\n\nSie bleiben für den nächsten Start vorgemerkt.")
                .arg(platform::errorText(e)));
        return 1;
    }

    platform::QtPrompter prompter;
    prompter.setPasswordDialog(&store::showPasswordPrompt);
    mainwin::MainWindow mainWindow(prompter);
    prompter.setParent(&mainWindow);

    if (!hiveProblem.isEmpty()) {
        const QString text = hiveProblem
                             + QStringLiteral("\n\nDas Programm arbeitet mit den Standardeinstellungen; "
                                              "Änderungen werden nicht gespeichert.");
        fprintf(stderr, "Fimbrel: %s\n", qPrintable(text));
        QTimer::singleShot(0, &mainWindow, [&mainWindow, text] {
            mainWindow.Nachricht(text, QStringLiteral("Fimbrel"), platform::MessageKind::Warning);
        });
    }

    // Listening before the start-up load, so a second start during a long
    // load is not refused; its path waits in the event queue.
    mainwin::InstanceServer instanceServer(socketPath);
    QObject::connect(&instanceServer, &mainwin::InstanceServer::databaseHandedOver, &mainWindow,
                     &mainwin::MainWindow::openHandedOver, Qt::QueuedConnection);

    mainWindow.FormCreate(QCoreApplication::applicationFilePath(), databaseArgument);
    int result = 0;
    // The start-up load may already have ended the program (a wrong password
    // on the last attempt, "Beenden" in the password prompt).
    if (!mainWindow.closeAccepted()) {
        if (!mainwin::splashSuppressed(app.arguments().mid(1)))
            mainWindow.showSplash();
        mainWindow.show();
        result = app.exec();
    }
    mainWindow.FormDestroy();
    return result;
}
