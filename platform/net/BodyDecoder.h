#pragma once

#include "platform/net/BodyText.h"
#include "platform/net/HttpTransport.h"

#include <QByteArray>
#include <QString>

// Turns the body of an answer into text: a gzip body is inflated first, then the bytes are decoded
// with the charset that Content-Type names. Throws TransportError with the message
// "Invalid encoding name" for a charset that the system does not know, and
// "Error decompressing data" for a gzip body that does not inflate.
class BodyDecoder
{
public:
    enum class BinaryTypes
    {
        LeaveEmpty, // a body of a binary media type without charset gives no text
        DecodeAnyway,
    };

    // `fallbackCharset` applies when Content-Type names no charset.
    static BodyText decode(const QByteArray& body, const HttpHeaderList& headers, const QString& fallbackCharset,
                           BinaryTypes binaryTypes);

    // The value of a Content-Type parameter whose name begins with "charset", trimmed and unquoted;
    // null when there is none.
    static QByteArray charsetOf(const QByteArray& contentType);
    // The Content-Type value with its charset parameter removed.
    static QByteArray withoutCharset(const QByteArray& contentType);
    static bool isBinaryMediaType(const QByteArray& contentType);

    // Inflates every gzip member of the body. Throws "Error decompressing data" also for bytes after a
    // member that are not another member, and when the inflated body would grow past maxBytes.
    static QByteArray gunzip(const QByteArray& body, qint64 maxBytes = MaxAnswerBodyBytes);
    static BodyText decodeCharset(const QByteArray& bytes, const QByteArray& charset);

    // Value of the first header of that name, letter case ignored; null when there is none.
    static QByteArray headerValue(const HttpHeaderList& headers, const QByteArray& name);
};
