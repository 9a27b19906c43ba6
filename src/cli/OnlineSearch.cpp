/*
 * Runs the online search dialog's request and parsing from the command line and prints the result
 * as JSON. fetch builds the request URL, downloads it and parses the body. Both onlineHitList and
 * onlineDetail start with fetch and return at once, carrying the error, if the download fails.
 * Objects are assembled by hand so keys keep answer or row order, while quoted borrows Qt's
 * serializer only to escape strings.
 */
#include "cli/OnlineSearch.h"

#include "online/ProductAnswer.h"
#include "online/ProductDownload.h"
#include "online/SearchRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace cli {

namespace {

// A JSON string literal; objects are written by hand to keep the row order.
QByteArray quoted(const QString& text)
{
    // A one-element compact array such as ["a\"b"] has its brackets cut off, leaving Qt's escaped
    // string literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The parsed answer, or nullopt with output.error set when the download failed.
std::optional<online::ProductAnswer> fetch(const QString& searchText, OnlineSearchOutput& output)
{
    const QString url = online::requestUrl(online::blanksEncoded(searchText), online::SearchSection,
                                           online::SearchResponseGroup, online::accessPiece());
    online::DownloadResult download = online::downloadUrl(url);
    if (!download.ok) {
        output.error = download.error;
        return std::nullopt;
    }
    // ok becomes true once the download succeeds, before the body is parsed.
    output.ok = true;
    return online::ProductAnswer(download.body);
}

} // namespace

OnlineSearchOutput onlineHitList(const QString& searchText)
{
    OnlineSearchOutput output;
    const std::optional<online::ProductAnswer> answer = fetch(searchText, output);
    if (!answer)
        return output;
    QByteArray json = "[";
    const QList<online::Hit> hits = online::hitList(*answer);
    for (qsizetype i = 0; i < hits.size(); ++i) {
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"Titel\": " + quoted(hits[i].title) + ", \"Artikelnummer\": " + quoted(hits[i].itemNumber)
                + "}";
    }
    // An empty hit list yields "[]\n". Otherwise the closing bracket goes on its own line.
    json += hits.isEmpty() ? "]\n" : "\n]\n";
    output.json = json;
    return output;
}

OnlineSearchOutput onlineDetail(const QString& itemNumber)
{
    OnlineSearchOutput output;
    const std::optional<online::ProductAnswer> answer = fetch(itemNumber, output);
    if (!answer)
        return output;
    const online::OnlineColumn column = online::detailValues(*answer);
    QByteArray json = "{";
    // One key for each row index from 0 to ComparisonRowCount minus 1, labelled by rowLabel and
    // paired with that row of the online column.
    for (int row = 0; row < online::ComparisonRowCount; ++row) {
        json += row == 0 ? "\n  " : ",\n  ";
        json += quoted(online::rowLabel(row)) + ": " + quoted(column[row]);
    }
    json += "\n}\n";
    output.json = json;
    return output;
}

} // namespace cli
