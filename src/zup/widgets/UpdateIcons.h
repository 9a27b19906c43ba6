#pragma once

#include "zup/UpdateSession.h"

#include <QIcon>
#include <QList>

// The update program's pictures (the image list `ImageList1` and the
// buttons' glyphs), drawn at start: the program ships no picture files.
namespace zup {

// The four row icons: installed and current, update due, downloaded,
// download failed (the legend's order).
QList<QIcon> rowIcons();
// The looks of `Get`: its own, `Get2`'s and `Get3`'s.
QIcon getButtonIcon(GetLook look);
// The legend's toggle: collapsed (image 5) and expanded (image 6).
QIcon legendToggleIcon(bool expanded);

} // namespace zup
