#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// The shared area of the registry through which the main program and the
// update program find each other: every program registers its folder,
// version and single-instance mutex under "Software\Korvana\Applications\",
// and the update program leaves file commands under
// "Software\Korvana\Commands\" that the main program carries out at its
// next start. Every routine opens and closes its own registry handle;
// registry failures (platform::RegistryError) and file failures
// (platform::FileError) pass to the caller.
namespace LiveUpdateRegistry {

inline constexpr char ApplicationsKey[] = "Software\\Korvana\\Applications\\";
inline constexpr char CommandsKey[] = "Software\\Korvana\\Commands\\";
inline constexpr char MissingEntryPrefix[] = "Fehlender Eintrag: ";

// A command whose parts would not survive the channel: the parts are
// joined with "," and nothing is escaped, so a "," inside a path would
// make the command act on a different file.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& message);
};

// The application key name of an executable: its file name up to the
// first "." ("a.b.exe" -> "a").
QString applicationKeyName(const QString& executablePath);

void RegisterApplication(const QString& executablePath, const QString& mutexName, const QString& version);
void ListApplications(QStringList& names);
// One entry per application: its mutex name, or "Fehlender Eintrag: " +
// key name when the key or a usable "Mutex" value is missing.
void ListMutexes(QStringList& mutexes);
// The registered folder (ending with "/"), empty when not registered.
QString ReadApplicationPath(const QString& applicationName);

// Adds letter + "," + first + "," + second unless an equal command is
// pending. Throws CommandError when a part contains ",".
void AddCommand(const QString& letter, const QString& first, const QString& second);
// The pending commands in number order.
void ListCommands(QStringList& commands);
// "D,path," deletes the file; "C,source,target" copies the source over the
// target. Missing files make a command do nothing; other letters too.
void ExecuteCommand(const QString& command);
void DeleteCommands();
// Reads the whole source and replaces the target with it in one step, so a
// failed copy leaves the old target whole. A new target gets the source's
// permissions.
void CopyFileContents(const QString& source, const QString& target);

// The main program's start: runs every pending command in order, then
// deletes them. A failing command throws before the deletion, so all
// commands stay pending for the next start.
void RunPendingCommands();

} // namespace LiveUpdateRegistry
