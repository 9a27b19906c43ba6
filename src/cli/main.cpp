/*
 * Command-line entry point: starts Qt without a GUI and passes the arguments to runCli.
 */
#include "cli/CliCommands.h"
#include "platform/FileIo.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    platform::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    return cli::runCli(QCoreApplication::arguments());
}
