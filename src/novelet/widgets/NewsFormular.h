#pragma once

#include <QString>

namespace novelet {

class NewsWindow;

// What the plug-in's DLLFormular does, for a plug-in file and a program
// folder (with trailing "/"): records the plug-in's version in the
// registry, builds the news window from the folder's change log and shows
// it modally until it is closed.
//
// A change log that cannot be read whole (cut short, unreadable) throws its
// platform::FileError before any window shows; a registry failure throws
// its platform::RegistryError. Both are for the caller's guard.
void showNewsFormular(const QString& pluginPath, const QString& programFolder);

// The window showNewsFormular shows while it is open, else null.
NewsWindow* openNewsWindow();

// ChangesEinlesen: empties the list of the open news window; without one it
// does nothing.
void clearOpenNewsList();

} // namespace novelet
