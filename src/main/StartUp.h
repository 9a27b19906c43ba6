#pragma once

#include <QStringList>

class QCoreApplication;

namespace mainwin {

// The splash is suppressed only by exactly "/ISS" as the first argument
// (the update program restarts us that way); the comparison is
// case-sensitive.
bool splashSuppressed(const QStringList& argumentsAfterProgram);

// The database named on the command line ("Fimbrel [/ISS] PATH.fmz"), made
// absolute against the folder the program was started in so that it still
// names the same file when handed to an instance started elsewhere. Empty
// when no path is given.
QString databaseArgument(const QStringList& argumentsAfterProgram, const QString& startFolder);

// Qt's own texts (file dialogs, standard buttons, context menus of edit
// fields) in German, from Qt's translations ("qtbase_de" in the
// translations folder of the Qt installation). False when they are not
// installed; Qt then speaks English.
bool loadQtTranslations(QCoreApplication& app);

} // namespace mainwin
