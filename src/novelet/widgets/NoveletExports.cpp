// libNovelet.so: the news plug-in the main program loads for "Was ist neu?".
// It exports exactly these two functions, with C linkage.

#include "novelet/widgets/NewsFormular.h"

#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>

namespace {

// The plug-in's own file, found through an address inside it; the host
// program's file when the loader cannot tell.
QString ownLibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ownLibraryPath), &info) != 0 && info.dli_fname
        && *info.dli_fname)
        return QFile::decodeName(info.dli_fname);
    return QCoreApplication::applicationFilePath();
}

} // namespace

// Shows the news window modally and returns when it is closed. A change log
// that cannot be read passes its error on to the caller; no window shows.
extern "C" __attribute__((visibility("default"))) void DLLFormular()
{
    // The plug-in keeps its own copy of the registry code. When the host
    // found the hive unusable and runs on settings in memory, this copy
    // must come to the same answer rather than wait for and fail on the
    // file at every opening.
    if (!platform::Registry::usingMemoryHive() && !platform::Registry::checkHive().isEmpty())
        platform::Registry::useMemoryHive();
    novelet::showNewsFormular(ownLibraryPath(), platform::programFolder());
}

// Empties the list of the open news window. Nothing in the programs calls it.
extern "C" __attribute__((visibility("default"))) void ChangesEinlesen()
{
    novelet::clearOpenNewsList();
}
