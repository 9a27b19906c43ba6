#pragma once

#include <QByteArray>
#include <QString>

// fimbrel-cli online-search: the dialog's request and parsing, printed as
// JSON.
namespace cli {

struct OnlineSearchOutput {
    bool ok = false; // false: the download failed, error says why
    QByteArray json; // with a final line break
    QString error;
};

// A hit list for a search text: [{"Titel": ..., "Artikelnummer": ...}, ...]
// in answer order.
OnlineSearchOutput onlineHitList(const QString& searchText);
// The details of an item number: one object whose keys are the comparison
// table's row labels, in row order, with the online column's values.
OnlineSearchOutput onlineDetail(const QString& itemNumber);

} // namespace cli
