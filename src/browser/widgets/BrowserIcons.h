#pragma once

#include <QIcon>
#include <QVariant>

namespace browser {

// The pictures the list and the tree show, by the index they have in the
// program's picture lists. There are no picture files: each index gets a
// small drawn badge of its own colour and letter.
QIcon pictureIcon(int index); // DetailPics: tree nodes, the overdue mark
QIcon stateIcon(int stateImage); // ImageList1: lent state x description
// The first column of a row: state image, then the overdue mark (or room for it).
QVariant rowDecoration(int stateImage, int image);

} // namespace browser
