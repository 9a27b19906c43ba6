#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The shell's "open" verb: an executable file is started detached with the
// given arguments; any other file or an address goes to the desktop's
// default handler. False when nothing could be started.
bool shellOpen(const QString& fileOrUrl, const QStringList& arguments = {});

} // namespace platform
