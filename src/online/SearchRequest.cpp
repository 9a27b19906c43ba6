/*
 * Builds the address of one product-search request. With an endpoint override the plain values are
 * joined into a query string. Otherwise they are placed between fixed pieces that are deciphered
 * at run time under store::SearchKey.
 */
#include "online/SearchRequest.h"

#include "store/HeaderCipher.h"

#include <QtGlobal>

namespace online {

namespace {

// Enciphered under store::SearchKey, so the service's address and access
// piece are not readable at a glance in the program file.
const char Piece1[] = "1tdMDW6datspfidYVbIBrYnK2WUYkGILE/mXE3iMc+7jm3Vm";
const char Piece2[] = "7cljDH9qjng15B";
const char Piece3[] = "78Elml/VRJ0Q28joAB";
const char Piece4[] = "7409IGr9+sAdrTKU+n4o";
const char Access[] = "lZN45Z3PVWRLGCUfrzMpmzfa0JrUCOJ";

// Each piece is deciphered on every call; nothing is cached.
QString decoded(const char* piece)
{
    return store::DecodeAndDecrypt(QString::fromLatin1(piece), store::SearchKey);
}

} // namespace

QString accessPiece()
{
    // Returned still enciphered; requestUrl deciphers it as the encodedPiece argument.
    return QString::fromLatin1(Access);
}

QString blanksEncoded(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char(' '), QLatin1String("%20"));
}

QString endpointOverride()
{
    return qEnvironmentVariable("FIMBREL_SEARCH_URL");
}

QString requestUrl(const QString& searchText, const QString& section, const QString& responseGroup,
                   const QString& encodedPiece, const QString& endpoint)
{
    // The override ignores encodedPiece, and none of the values are escaped beyond what the caller
    // has already done.
    if (!endpoint.isEmpty())
        return endpoint + QLatin1String("?Keywords=") + searchText + QLatin1String("&SearchIndex=") + section
               + QLatin1String("&ResponseGroup=") + responseGroup;
    return decoded(Piece1) + store::DecodeAndDecrypt(encodedPiece, store::SearchKey) + decoded(Piece2)
           + searchText + decoded(Piece3) + section + decoded(Piece4) + responseGroup;
}

} // namespace online
