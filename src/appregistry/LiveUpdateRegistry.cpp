#include "LiveUpdateRegistry.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <utility>
#include <vector>

using platform::Registry;
using platform::RegistryValueType;

namespace LiveUpdateRegistry {

namespace {

const QString MutexValue = QStringLiteral("Mutex");
const QString PathValue = QStringLiteral("Path");
const QString VersionValue = QStringLiteral("Version");
const QString LastCommandValue = QStringLiteral("LastCmd");
const QChar Separator = QLatin1Char(',');

QString applicationKey(const QString& name)
{
    return QString::fromLatin1(ApplicationsKey) + name;
}

QString commandsKey()
{
    return QString::fromLatin1(CommandsKey);
}

// "Exists" means a file here, as a folder can be neither deleted nor
// copied by a command.
bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Value names the channel itself writes: the decimal number, nothing else.
bool commandNumber(const QString& name, qint64& number)
{
    bool ok = false;
    number = name.toLongLong(&ok);
    return ok && QString::number(number) == name;
}

} // namespace

CommandError::CommandError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString applicationKeyName(const QString& executablePath)
{
    const QString fileName = platform::fileNameOf(executablePath);
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

void RegisterApplication(const QString& executablePath, const QString& mutexName, const QString& version)
{
    Registry registry;
    registry.openKey(applicationKey(applicationKeyName(executablePath)), true);
    registry.writeString(PathValue, platform::folderOf(executablePath));
    registry.writeString(VersionValue, version);
    registry.writeString(MutexValue, mutexName);
    registry.closeKey();
}

void ListApplications(QStringList& names)
{
    names.clear();
    Registry registry;
    registry.openKey(QString::fromLatin1(ApplicationsKey), true);
    names = registry.keyNames();
    registry.closeKey();
}

void ListMutexes(QStringList& mutexes)
{
    mutexes.clear();
    QStringList names;
    ListApplications(names);

    Registry registry;
    for (const QString& name : names) {
        // A "Mutex" of another type is as unusable as a missing one.
        const bool usable = registry.openKey(applicationKey(name), false)
                            && registry.valueType(MutexValue) == RegistryValueType::String
                            && !registry.readString(MutexValue).isEmpty();
        mutexes << (usable ? registry.readString(MutexValue)
                           : QString::fromLatin1(MissingEntryPrefix) + name);
        registry.closeKey();
    }
}

QString ReadApplicationPath(const QString& applicationName)
{
    Registry registry;
    if (!registry.openKey(applicationKey(applicationName), false))
        return {};
    QString path;
    if (registry.valueType(PathValue) == RegistryValueType::String)
        path = registry.readString(PathValue);
    registry.closeKey();
    return path;
}

void AddCommand(const QString& letter, const QString& first, const QString& second)
{
    for (const QString& part : {letter, first, second}) {
        if (part.contains(Separator))
            throw CommandError(QStringLiteral("Der Pfad \"%1\" enthält ein Komma und kann nicht "
                                              "für den nächsten Programmstart vorgemerkt werden.")
                                   .arg(part));
    }

    Registry registry;
    registry.openKey(commandsKey(), true);
    const qint32 number = registry.valueExists(LastCommandValue) ? registry.readInteger(LastCommandValue) : 0;
    const QString command = letter + Separator + first + Separator + second;

    for (const QString& name : registry.valueNames()) {
        if (name.compare(LastCommandValue, Qt::CaseInsensitive) == 0)
            continue;
        if (registry.valueType(name) == RegistryValueType::String && registry.readString(name) == command) {
            registry.closeKey();
            return;
        }
    }

    registry.writeString(QString::number(number), command);
    registry.writeInteger(LastCommandValue, static_cast<qint32>(static_cast<quint32>(number) + 1u));
    registry.closeKey();
}

void ListCommands(QStringList& commands)
{
    commands.clear();
    Registry registry;
    if (!registry.openKey(commandsKey(), false))
        return;
    if (!registry.valueExists(LastCommandValue)) {
        registry.closeKey();
        return;
    }
    const qint64 last = registry.readInteger(LastCommandValue);

    // The commands numbered 0 to "LastCmd" inclusive, taken from the names
    // present rather than by probing every number, so a huge "LastCmd"
    // cannot stall the start.
    std::vector<std::pair<qint64, QString>> numbered;
    for (const QString& name : registry.valueNames()) {
        qint64 number = 0;
        if (commandNumber(name, number) && number >= 0 && number <= last
            && registry.valueType(name) == RegistryValueType::String)
            numbered.emplace_back(number, registry.readString(name));
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : numbered)
        commands << entry.second;
    registry.closeKey();
}

void ExecuteCommand(const QString& command)
{
    // Split the way the channel always has: a part without a following ","
    // leaves the first path empty, so "D,path" deletes nothing.
    const qsizetype letterEnd = command.indexOf(Separator);
    const QString letter = letterEnd < 0 ? QString() : command.left(letterEnd);
    const QString rest = command.mid(letterEnd + 1);
    const qsizetype firstEnd = rest.indexOf(Separator);
    const QString first = firstEnd < 0 ? QString() : rest.left(firstEnd);
    const QString second = rest.mid(firstEnd + 1);

    if (letter == QLatin1String("D")) {
        if (fileExists(first))
            QFile::remove(first);
    } else if (letter == QLatin1String("C")) {
        // The copy replaces the target in one step, which is the deletion of
        // the old target, done so that a failed copy keeps it.
        if (fileExists(first))
            CopyFileContents(first, second);
    }
}

void DeleteCommands()
{
    Registry registry;
    if (registry.keyExists(commandsKey()))
        registry.deleteKey(commandsKey());
}

void CopyFileContents(const QString& source, const QString& target)
{
    const QByteArray data = platform::readWholeFile(source);
    // A replaced target keeps its mode; a new one takes the source's, so a
    // program the update program staged (after a "D" of the old one) is
    // still a program.
    platform::AtomicFileWriter::Options options;
    struct stat sourceInfo {};
    if (!QFileInfo::exists(target) && ::stat(QFile::encodeName(source).constData(), &sourceInfo) == 0)
        options.fixedMode = sourceInfo.st_mode & 0777;
    platform::AtomicFileWriter writer(target, options);
    writer.write(data);
    writer.commit();
}

void RunPendingCommands()
{
    QStringList commands;
    ListCommands(commands);
    for (const QString& command : commands)
        ExecuteCommand(command);
    DeleteCommands();
}

} // namespace LiveUpdateRegistry
