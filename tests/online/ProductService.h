/*
 * A loopback HTTP server that turns each incoming request line into a Request, logs it, and
 * answers from a film list it holds. The constructor starts listening and connects newConnection
 * to accept(), which wires each socket's readyRead to read(). read() gathers bytes until the
 * header is complete, parses the target into a Request, appends it to m_requests and hands it to
 * respond(). respond() either serves a cover, sends a canned failure, or builds an XML answer from
 * m_films, and send() writes the whole reply and closes the connection. Tests can edit the
 * catalogue through films() between requests, because respond() reads m_films anew each time.
 */
#pragma once

// A product-search service on 127.0.0.1 for the online search's tests and
// demonstrations. It reads Keywords, SearchIndex and ResponseGroup from the
// query of any path and answers in the shape of the search answer:
// - Keywords equal to an item number: that film alone (a detail answer);
// - else every film whose title contains the text (a hit list);
// - "http500" an HTTP 500, "kaputt" an answer cut off inside the XML,
//   "keinxml" an HTML page, "ohneitems" a top element without "Items",
//   "stumm" no answer at all (for time-outs).
// Covers are served under /cover/<item number>.jpg; /cover/riesig.jpg
// streams 500 MB of zeros, as fast as the client takes them.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

class ProductService : public QTcpServer {
    Q_OBJECT
public:
    // An empty string field means its element is left out of the XML; withCover only decides
    // whether a LargeImage URL is written.
    struct Film {
        QString itemNumber, title, releaseDate, director, runningTime, rating, review;
        QStringList actors;
        bool withCover = true;
    };
    // An absent query parameter gives an empty keywords, section or responseGroup.
    struct Request {
        QString path;
        QString keywords, section, responseGroup; // decoded
        QByteArray rawQuery;
    };

    // Port 0 lets the system pick a free port; serverPort() then reports it for endpoint() and
    // coverUrl().
    explicit ProductService(quint16 port = 0)
    {
        connect(this, &QTcpServer::newConnection, this, &ProductService::accept);
        listen(QHostAddress::LocalHost, port);
        m_films = fixtureFilms();
    }

    // respond() treats every path other than /cover/... as a search, so /suche matters only to the
    // client.
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/suche").arg(serverPort()); }
    QString coverUrl(const QString& itemNumber) const
    {
        return QStringLiteral("http://127.0.0.1:%1/cover/%2.jpg").arg(serverPort()).arg(itemNumber);
    }
    // The same bytes are returned by respond() for a known item number, so a test can compare a
    // downloaded cover with this value.
    static QByteArray coverBytes(const QString& itemNumber) { return "JPEG-Bild von " + itemNumber.toUtf8(); }

    const QList<Request>& requests() const { return m_requests; }
    QList<Film>& films() { return m_films; }

    static QList<Film> fixtureFilms()
    {
        return {
            {"B000TESTA1",
             "Der Film",
             "2004-10-07",
             "Ada Regie",
             "98",
             "Freigegeben ab 12 Jahren gemäß § 14 JuSchG",
             "Ein <b>großer</b> Film &amp; mehr",
             {"Anna Eins", "Bert Zwei", "Cora Drei"},
             true},
            {"B000TESTB2",
             "Der Film 2 & die Rückkehr: Teil 2?",
             "1999",
             "Bodo Regie",
             "121",
             "",
             "<ul><li>x</li><li>y</li></ul>",
             {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"},
             true},
            {"B000TESTC3", "Ohne Angaben", "", "", "", "", "", {}, false},
        };
    }

private:
    // toHtmlEscaped escapes &, <, > and ", so the review "Film &amp; mehr" goes out as "Film
    // &amp;amp; mehr" and a client decoding once sees the original text.
    static QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }
    static QByteArray element(const char* name, const QString& text)
    {
        return QByteArray("<") + name + ">" + escaped(text) + "</" + name + ">";
    }

    // Elements are appended in a fixed order; for B000TESTC3 the item holds only ASIN and an
    // ItemAttributes with Title.
    QByteArray itemXml(const Film& film) const
    {
        QByteArray xml = "<Item>" + element("ASIN", film.itemNumber);
        if (film.withCover)
            xml += "<LargeImage>" + element("URL", coverUrl(film.itemNumber))
                   + "<Height>500</Height></LargeImage>";
        xml += "<ItemAttributes>";
        for (const QString& actor : film.actors)
            xml += element("Actor", actor);
        if (!film.rating.isEmpty())
            xml += element("AudienceRating", film.rating);
        if (!film.director.isEmpty())
            xml += element("Director", film.director);
        if (!film.runningTime.isEmpty())
            xml += "<RunningTime Units=\"minutes\">" + escaped(film.runningTime) + "</RunningTime>";
        if (!film.releaseDate.isEmpty())
            xml += element("TheatricalReleaseDate", film.releaseDate);
        xml += element("Title", film.title) + "</ItemAttributes>";
        if (!film.review.isEmpty())
            xml += "<EditorialReviews><EditorialReview>" + element("Source", QStringLiteral("Redaktion"))
                   + element("Content", film.review) + "</EditorialReview></EditorialReviews>";
        return xml + "</Item>";
    }

    // TotalResults counts the films passed in; for "kaputt" respond() cuts the body afterwards, so
    // the count stays higher than the items that survive.
    QByteArray answer(const QList<const Film*>& films) const
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<ItemSearchResponse xmlns=\"http://produktsuche.korvana.invalid/2026\">"
                         "<OperationRequest><RequestId>1</RequestId></OperationRequest><Items>"
                         "<Request><IsValid>True</IsValid></Request>"
                         + element("TotalResults", QString::number(films.size()));
        for (const Film* film : films)
            xml += itemXml(*film);
        return xml + "</Items></ItemSearchResponse>\n";
    }

    void accept()
    {
        // One newConnection signal can stand for several pending sockets, so the loop drains them
        // all.
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        // operator[] creates an empty buffer on a socket's first chunk, so a header split over
        // several readyRead calls is joined here.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The second space-separated token of the request line is the target, e.g. "GET
        // /suche?Keywords=Film HTTP/1.1" gives "/suche?Keywords=Film"; value(1) yields empty when
        // the line has no such token.
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        m_buffers.remove(socket);
        const QUrl url(QString::fromLatin1(target));
        // Handing QUrlQuery the still-encoded query splits items on & and = before decoding, so a
        // keyword containing "%26" keeps its & after FullyDecoded.
        const QUrlQuery query(url.query(QUrl::FullyEncoded));
        Request request{url.path(), query.queryItemValue("Keywords", QUrl::FullyDecoded),
                        query.queryItemValue("SearchIndex", QUrl::FullyDecoded),
                        query.queryItemValue("ResponseGroup", QUrl::FullyDecoded),
                        url.query(QUrl::FullyEncoded).toLatin1()};
        m_requests << request;
        respond(socket, request);
    }

    static void send(QTcpSocket* socket, const QByteArray& status, const QByteArray& type,
                     const QByteArray& body)
    {
        // Content-Length plus Connection: close, then disconnectFromHost, which lets Qt finish
        // writing pending bytes before closing.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    void respond(QTcpSocket* socket, const Request& request)
    {
        if (request.path.startsWith(QLatin1String("/cover/"))) {
            // Seven characters strip "/cover/", leaving a name such as "B000TESTA1.jpg".
            const QString name = request.path.mid(7);
            if (name == QLatin1String("riesig.jpg"))
                return streamGiant(socket);
            // Everything before the first dot is the item number; any film in the list gets a
            // cover here, whatever its withCover.
            const QString itemNumber = name.section(QLatin1Char('.'), 0, 0);
            for (const Film& film : std::as_const(m_films)) {
                if (film.itemNumber == itemNumber)
                    return send(socket, "200 OK", "image/jpeg", coverBytes(itemNumber));
            }
            return send(socket, "404 Not Found", "text/plain", "");
        }
        const QString keywords = request.keywords;
        // The socket stays connected with nothing written, so only a client time-out ends the
        // request.
        if (keywords == QLatin1String("stumm"))
            return; // held open, never answered
        if (keywords == QLatin1String("http500"))
            return send(socket, "500 Internal Server Error", "text/plain", "Fehler");
        if (keywords == QLatin1String("keinxml"))
            return send(socket, "200 OK", "text/html", "<html><body>Wartung & so</p></body>");
        if (keywords == QLatin1String("ohneitems"))
            return send(socket, "200 OK", "text/xml",
                        "<ItemSearchResponse><OperationRequest/></ItemSearchResponse>");
        // An exact item-number match wins; the title search runs only when none matched.
        QList<const Film*> found;
        for (const Film& film : std::as_const(m_films)) {
            if (film.itemNumber == keywords)
                found = {&film};
        }
        if (found.isEmpty()) {
            for (const Film& film : std::as_const(m_films)) {
                // "kaputt" takes every film; otherwise the match ignores case, so "film" finds
                // B000TESTA1 and B000TESTB2 but not B000TESTC3, and empty keywords find all three.
                if (keywords == QLatin1String("kaputt") || film.title.contains(keywords, Qt::CaseInsensitive))
                    found << &film;
            }
        }
        QByteArray body = answer(found);
        // Keeps the first complete item, drops everything from the second <Item> on and appends an
        // unfinished item, so the XML stops mid-element with no closing tags.
        if (keywords == QLatin1String("kaputt"))
            body = body.left(body.indexOf("<Item>", body.indexOf("</Item>"))) + "<Item><ASIN>B0";
        send(socket, "200 OK", "text/xml", body);
    }

    // 500 MB announced; written in pieces while the client keeps reading.
    void streamGiant(QTcpSocket* socket)
    {
        // 524,288,000 bytes, sent as 2000 chunks of 256 KiB.
        const qint64 total = 500LL * 1024 * 1024;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                      + QByteArray::number(total) + "\r\nConnection: close\r\n\r\n");
        // Shared so that every call of the copied lambda adds to one counter that outlives this
        // function.
        auto sent = std::make_shared<qint64>(0);
        // The socket can be deleted via deleteLater after a disconnect; QPointer makes the lambda
        // see null instead.
        QPointer<QTcpSocket> guard(socket);
        auto more = [guard, sent, total] {
            // Writing only while at most 1 MiB waits in the socket keeps memory bounded: each
            // bytesWritten tops the buffer up by one chunk.
            if (!guard || guard->bytesToWrite() > 1024 * 1024 || *sent >= total)
                return;
            const QByteArray chunk(256 * 1024, '\0');
            guard->write(chunk);
            *sent += chunk.size();
        };
        // Using the socket as context ends the connection when the socket is destroyed.
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // Queues the first chunk at once instead of waiting for bytesWritten from the header.
        more();
    }

    QList<Film> m_films;
    // Holds the header bytes of sockets whose header is not yet complete; read() removes the entry
    // once it is parsed.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    // Every parsed request in arrival order, cover fetches included.
    QList<Request> m_requests;
};
