#pragma once

#include <QIcon>
#include <QString>

// The news window's picture list: nine symbols, painted rather than shipped
// as files. A change item's kind code is the index of its symbol.
namespace novelet {

// The symbol at index 0..8; a null icon for any other index, so a damaged
// kind code shows no symbol.
QIcon symbolPicture(int index);

// The legend caption of a symbol ("Neue Funktion" ...), empty beyond 0..8.
QString symbolCaption(int index);

} // namespace novelet
