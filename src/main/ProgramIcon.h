#pragma once

#include <QIcon>

namespace mainwin {

// The program's own icon: a strip of film with a disc before it. Painted
// rather than loaded, so the program folder needs no image files; window
// frames, the task bar and the program's message boxes (Nachricht) show it.
QIcon programIcon();

} // namespace mainwin
