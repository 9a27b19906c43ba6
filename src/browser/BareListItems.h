#pragma once

#include <QString>

namespace browser::details {

// The description fragment writes its bullets as list items with no list
// around them ("<li>a</li><li>b</li>"). A web browser, like the viewer the
// page was made for, still draws their bullets; Qt's HTML import drops
// them. This puts a "<ul>" around every run of list items that stands
// outside a list, so the details page shows the bullets the editor shows.
// Items inside a "<ul>" or "<ol>" are left alone.
QString withListsAroundBareItems(const QString& html);

} // namespace browser::details
