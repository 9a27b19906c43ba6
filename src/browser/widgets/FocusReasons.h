#pragma once

#include <Qt>

namespace browser {

// Focus that comes back from a popup (a context menu, a combo box's list) or
// with the whole window (another window was active) has not moved between
// the window's controls: the list's enter and exit events and the search
// text's clearing ignore it.
inline bool focusMovesWithinWindow(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace browser
