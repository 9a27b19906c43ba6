#pragma once

#include "exchange/ImportEntries.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The collection files of another open-source film catalogue: XML with the
// root "tellico" holding a collection of type 3 (video), bare or as
// "tellico.xml" inside a zip together with its images.
namespace exchange {

struct CollectionRead {
    QList<SourceEntry> entries; // "line": the XML line the entry starts on
    QString error; // German; set: the file could not be read, entries empty
};

bool looksLikeZip(const QByteArray& head);
bool looksLikeXml(const QByteArray& head);

// folder: where the file lies; a cover named by a relative path is read
// from there when it stays inside it (links followed only if they do).
CollectionRead readCollectionXml(const QByteArray& xml, const QString& folder);
CollectionRead readCollectionZip(const QByteArray& zip);
CollectionRead readCollectionFile(const QString& path);

} // namespace exchange
