#pragma once

#include <QString>
#include <sys/types.h>

// Putting downloaded files into a program folder.
namespace zup {

// Whether this process may create, rename and replace files in the folder
// (an empty text names no folder and is not writable).
bool isWritableFolder(const QString& folder);

// The permissions a file installed at target gets: those of the file it
// replaces, else those of a new file (umask applied), executable when the
// staged file is a program (ELF or "#!" script).
mode_t installMode(const QString& staged, const QString& target);

// Gives a staged file the permissions it is to have where it will be
// installed, for files the main program copies later. Nothing when the
// staged file is missing.
void prepareStagedFile(const QString& staged, const QString& target);

// Copies the staged file to target in one step with the given permissions
// (written beside it and renamed). Throws platform::FileError.
void copyInstalledFile(const QString& staged, const QString& target, mode_t mode);

} // namespace zup
