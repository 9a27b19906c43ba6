#pragma once

#include "store/FilmRecord.h"

#include <QByteArrayView>
#include <QList>

// Whether a file holds records at all, and in which layouts: the current
// 1832-byte layout and the three larger ones of old program versions
// (oldLayoutOf in VersionProbe.h numbers them 1 to 3).
namespace store {

constexpr int CurrentLayout = 0;
// Enough of a file's start to hold its first record in every layout.
constexpr int LongestRecordSize = 7368;

// Structural faults of one raw record in a layout (0 current, 1-3 old):
// length bytes beyond their text's capacity, boolean bytes other than 0 or 1.
// The record must hold oldLayoutRecordSize(layout) bytes. Fields are named
// after the current fields they are carried into.
QList<RecordFault> validateRecordInLayout(int layout, const char* record);

// The layouts, in ascending order, whose first record lies whole within
// `head` (the file's first bytes) and has no structural fault.
QList<int> layoutsOfFirstRecord(QByteArrayView head);

// An empty file is a database without entries; any other file is one only
// when its first record passes in some layout. A text file, a picture or a
// file shorter than one record of every layout is none. `head` is the
// file's first LongestRecordSize bytes, or all of it when it is shorter.
bool isDatabaseFile(QByteArrayView head);

} // namespace store
