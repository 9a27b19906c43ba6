#pragma once

#include <QString>

// The address of one product-search request.
namespace online {

// The search section and the answer's response group of both call sites.
inline const QString SearchSection = QStringLiteral("DVD");
inline const QString SearchResponseGroup = QStringLiteral("Large");

// The enciphered access piece the dialog and fimbrel-cli pass along.
QString accessPiece();

// Every blank replaced by "%20"; nothing else is touched.
QString blanksEncoded(const QString& text);

// The endpoint that replaces the built-in one: $FIMBREL_SEARCH_URL, or ""
// when it is not set.
QString endpointOverride();

// GetAmazonData's address: the built-in pieces, deciphered under the search
// key, around the three plain values; or, with an endpoint override,
// endpoint + "?Keywords=" + text + "&SearchIndex=" + section +
// "&ResponseGroup=" + group, so any service can read the plain values.
// searchText already carries "%20" for its blanks.
QString requestUrl(const QString& searchText, const QString& section, const QString& responseGroup,
                   const QString& encodedPiece, const QString& endpoint = endpointOverride());

} // namespace online
