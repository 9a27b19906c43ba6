#pragma once

#include "browser/SearchMatcher.h"

#include "store/FilmRecord.h"
#include "store/Progress.h"

#include <QString>
#include <functional>

namespace browser::search {

class DescriptionCache;

// Called for every live entry that matches, in file order, with its record
// index in the working copy.
using MatchSink = std::function<void(qint64 index, const store::FilmRecord& record)>;

// The search pass of `Suchen2Click` without widgets: reads the working copy
// once in large blocks and hands every live matching entry to the sink.
// Deleted entries and the header record are never found. Description files
// (image folder + `DescFile`) are read only for the description field; one
// that does not exist gives an empty text. A request without a field
// searches nothing and does not read the file at all.
//
// With a cache, a description file is read only when it is not in the
// cache or changed since (DescriptionCache); the entries found are the same.
//
// Throws platform::FileError when the working copy or a description file
// cannot be read; the sink has then seen the entries found so far.
void runSearch(const QString& workingCopyPath, const QString& imageFolder, const SearchRequest& request,
               const MatchSink& sink, const store::Progress& progress = {},
               DescriptionCache* cache = nullptr);

} // namespace browser::search
