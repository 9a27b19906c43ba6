#pragma once

#include <QString>
#include <QtGlobal>

namespace browser {

// What the entry list currently shows: all entries, or the result of a
// search with the text and field it was made with. Every search switches to
// the search result, so every later refresh of the list repeats it; only
// opening a database switches back to all entries. "Alles anzeigen" shows
// all entries once without touching the mode.
struct DisplayMode {
    enum Mode : qint32 { AllEntries = 0, SearchResult = 1 };

    QString text; // the search text as typed
    qint32 fieldIndex = 0; // item of `Suchfeld`; -1 when none was selected
    qint32 mode = AllEntries;

    bool isSearch() const { return mode == SearchResult; }
    void setSearch(const QString& searchText, qint32 field)
    {
        text = searchText;
        fieldIndex = field;
        mode = SearchResult;
    }

    bool operator==(const DisplayMode&) const = default;
};

} // namespace browser
