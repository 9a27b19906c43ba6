#pragma once

#include <QStringList>

namespace mainwin {

// The splash is suppressed only by exactly "/ISS" as the first argument
// (the update program restarts us that way); the comparison is
// case-sensitive.
bool splashSuppressed(const QStringList& argumentsAfterProgram);

} // namespace mainwin
