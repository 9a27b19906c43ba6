#pragma once

#include <QString>

// The main program's ways into the other deliverables: the update program,
// the homepage and the news plug-in.
namespace mainwin {

// The address of the maker's homepage.
QString homepageAddress();

// The update program beside the main program ("ZUP" in the program folder).
QString updaterPath(const QString& programFolder);

// Starts the update program with the main program's full path in double
// quotes as its only argument. False when it could not be started.
bool startUpdater(const QString& updater, const QString& mainProgramPath);

// The news plug-in beside the main program.
QString newsPluginPath(const QString& programFolder);

// Loads the news plug-in from exactly that path and calls its DLLFormular,
// which shows the news window modally. Does nothing and returns false when
// the file is missing or is not the plug-in.
bool showNews(const QString& pluginPath);

} // namespace mainwin
