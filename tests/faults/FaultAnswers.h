#pragma once

#include "tests/support/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include "platform/net/CurlLibrary.h"

// Answers that a server outside our control may give: cut off, malformed, oversized or wrongly
// labelled. Each is built around a body that would be a good answer of its service.
namespace FaultAnswers
{
using Reply = LoopbackServer::Reply;

inline QByteArray headerBlock(const QByteArray& contentType, const QByteArray& framing)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n" + framing + "Connection: close\r\n\r\n";
}

inline Reply raw(const QByteArray& bytes)
{
    Reply reply;
    reply.raw = bytes;
    return reply;
}

inline Reply closedBeforeStatusLine()
{
    Reply reply;
    reply.closeWithoutAnswer = true;
    return reply;
}

// The headers promise a body that never comes.
inline Reply closedAfterHeaders(const QByteArray& contentType, const QByteArray& body)
{
    return raw(headerBlock(contentType, "Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
}

inline Reply closedMidBody(const QByteArray& contentType, const QByteArray& body)
{
    return raw(headerBlock(contentType, "Content-Length: " + QByteArray::number(body.size()) + "\r\n")
               + body.left(body.size() / 2));
}

inline Reply closedMidChunk(const QByteArray& contentType, const QByteArray& body)
{
    return raw(headerBlock(contentType, "Transfer-Encoding: chunked\r\n") + QByteArray::number(body.size(), 16) + "\r\n"
               + body.left(body.size() / 2));
}

// Every chunk arrives, the closing empty chunk does not.
inline Reply closedBeforeLastChunk(const QByteArray& contentType, const QByteArray& body)
{
    return raw(headerBlock(contentType, "Transfer-Encoding: chunked\r\n") + QByteArray::number(body.size(), 16) + "\r\n"
               + body + "\r\n");
}

inline Reply garbageStatusLine()
{
    return raw("garbage\r\nContent-Type: text/plain\r\n\r\nbody");
}

inline Reply statusLineWithoutCode()
{
    return raw("HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nok");
}

// A status line and one header, then silence with the connection open.
inline Reply headersStall(const QByteArray& contentType, const QByteArray& body)
{
    Reply reply;
    reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    reply.stallAfterBytes = 40;
    return reply;
}

// Several megabytes of header lines before a good answer.
inline Reply hugeHeaderSection(const QByteArray& contentType, const QByteArray& body)
{
    Reply reply;
    reply.headers.append({"Content-Type", contentType});
    const QByteArray filler(1000, 'h');
    for (int i = 0; i < 6000; ++i)
        reply.headers.append({"X-Filler-" + QByteArray::number(i), filler});
    reply.body = body;
    return reply;
}

// One header line of several megabytes before a good answer.
inline Reply hugeHeaderLine(const QByteArray& contentType, const QByteArray& body)
{
    Reply reply;
    reply.headers.append({"Content-Type", contentType});
    reply.headers.append({"X-Filler", QByteArray(6 * 1024 * 1024, 'h')});
    reply.body = body;
    return reply;
}

inline Reply labelled(const QByteArray& contentType, const QByteArray& body, const QByteArray& contentEncoding = {})
{
    Reply reply;
    reply.headers.append({"Content-Type", contentType});
    if (!contentEncoding.isEmpty())
        reply.headers.append({"Content-Encoding", contentEncoding});
    reply.body = body;
    return reply;
}

inline Reply redirect(const QByteArray& location)
{
    return LoopbackServer::redirect(302, location);
}

// A pattern that matches the text exactly.
inline QString exactly(const QString& text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

// A transport failure as the error box shows it: the transport's step, curl's number and text, and
// the full stop that the error display adds when the text does not end with one (or a parenthesis).
inline QString transportMessage(const char* step, CURLcode code)
{
    QString text = QStringLiteral("%1: (%2) %3")
                       .arg(QString::fromLatin1(step))
                       .arg(static_cast<int>(code))
                       .arg(QString::fromLatin1(Curl::easy_strerror(code)));
    if (text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return exactly(text);
}

// An answer that ends the request with an error box, and the pattern of the box's text.
struct FailingCase
{
    const char* tag;
    Reply reply;
    QString message;
};

// The answers that fail whichever service gives them, built around a good body of that service.
// `path` is where the service answers, for a redirection back to it.
inline QList<FailingCase> failingAnswers(const QByteArray& contentType, const QByteArray& body, const QByteArray& path)
{
    const QString partial = transportMessage("Error reading data", CURLE_PARTIAL_FILE);
    const QString badHeaders = transportMessage("Error querying headers", CURLE_UNSUPPORTED_PROTOCOL);
    const QString headersNotReceived = transportMessage("Error querying headers", CURLE_RECV_ERROR);
    const QString otherScheme = transportMessage("Error opening request", CURLE_UNSUPPORTED_PROTOCOL);
    return {
        {"closed before the status line", closedBeforeStatusLine(),
         transportMessage("Error receiving data", CURLE_GOT_NOTHING)},
        {"closed after the headers", closedAfterHeaders(contentType, body), partial},
        {"closed mid-body, Content-Length", closedMidBody(contentType, body), partial},
        {"closed mid-chunk", closedMidChunk(contentType, body), partial},
        {"closed before the last chunk", closedBeforeLastChunk(contentType, body), partial},
        {"garbage status line", garbageStatusLine(), badHeaders},
        {"status line without a code", statusLineWithoutCode(), badHeaders},
        {"status line of megabytes", raw("HTTP/1.1 200 " + QByteArray(6 * 1024 * 1024, 'K') + "\r\n\r\n"),
         headersNotReceived},
        {"headers stop coming", headersStall(contentType, body),
         transportMessage("Error querying headers", CURLE_OPERATION_TIMEDOUT)},
        {"megabytes of header lines", hugeHeaderSection(contentType, body), headersNotReceived},
        {"a header line of megabytes", hugeHeaderLine(contentType, body), headersNotReceived},
        {"a declared length of gigabytes", raw("HTTP/1.1 200 OK\r\nContent-Length: 8000000000\r\n\r\n" + body),
         transportMessage("Error reading data", CURLE_FILESIZE_EXCEEDED)},
        {"gzip that is not gzip", labelled(contentType, body, "gzip"), exactly("Error decompressing data.")},
        {"truncated gzip", labelled(contentType, QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "gzip"),
         exactly("Error decompressing data.")},
        {"charset unknown", labelled("text/plain; charset=x-unheard-of", body), exactly("Invalid encoding name.")},
        {"redirection loop", redirect(path), exactly("Maximum number of redirections (5) exceeded.")},
        // Plain HTTP only: a redirection cannot make the program read a local file or speak another
        // protocol.
        {"redirection to a local file", redirect("file:///etc/passwd"), otherScheme},
        {"redirection to FTP", redirect("ftp://127.0.0.1/x"), otherScheme},
    };
}

// Location values that name no address a request could go to. The redirection is then the final
// answer, with its status 302.
inline QList<QByteArray> unusableLocations()
{
    return {"http://", "http://127.0.0.1:99999/x", "http://[::1/x", QByteArray("\x01\x02\x7f")};
}
} // namespace FaultAnswers
