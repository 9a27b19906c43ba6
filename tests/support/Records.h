#pragma once

#include "store/FilmRecord.h"

#include <QString>

namespace testsupport {

// The one record builder of the tests: a live entry with this name and
// number ("Nr"), every other field empty. Folders put their own defaults on
// top of it.
store::FilmRecord film(const QString& name, qint32 nr);

// The header record every database file starts with (its properties empty).
store::FilmRecord headerRecord();

} // namespace testsupport
