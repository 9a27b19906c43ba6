#include "main/StartUp.h"

namespace mainwin {

bool splashSuppressed(const QStringList& argumentsAfterProgram)
{
    return !argumentsAfterProgram.isEmpty() && argumentsAfterProgram.first() == QLatin1String("/ISS");
}

} // namespace mainwin
