#pragma once

#include <QString>
#include <QStringList>

namespace browser {

// Image indexes of the picture lists the list draws from.
namespace images {
constexpr int None = -1;
constexpr int Overdue = 60; // DetailPics: lent for longer than "Longest Getout"
// ImageList1 state images: lent state x description file.
constexpr int NotLentWithDescription = 0;
constexpr int LentWithDescription = 1;
constexpr int NotLentNoDescription = 2;
constexpr int LentNoDescription = 3;
} // namespace images

// One row of the entry list.
struct ListRow {
    qint64 key = 0; // record index in the working copy (the row's caption)
    QStringList subItems; // one text per data column in column order, then the summary if not empty
    int stateImage = images::NotLentNoDescription;
    int image = images::None;

    // The summary ("Cover: JA Beschreibung: JA Verliehen an: ...") that
    // follows the column texts, or an empty text.
    QString summary(int dataColumns) const
    {
        return subItems.size() > dataColumns ? subItems.at(dataColumns) : QString();
    }
    bool isLent() const
    {
        return stateImage == images::LentWithDescription || stateImage == images::LentNoDescription;
    }
    bool operator==(const ListRow&) const = default;
};

} // namespace browser
