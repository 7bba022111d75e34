#pragma once

#include "platform/net/HttpTransport.h"

#include <QByteArray>

// One request as the loopback server received it.
struct RecordedRequest
{
    QByteArray method;      // "GET"
    QByteArray target;      // as sent in the request line: path and query
    QByteArray version;     // "HTTP/1.1"
    HttpHeaderList headers; // in the order received, names as sent
    QByteArray body;

    // The target before any "?".
    QByteArray path() const;
    // The target after the first "?", empty when there is none.
    QByteArray query() const;

    // Value of the first header of that name, letter case ignored; empty when there is none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // Number of headers of that name, letter case ignored.
    int headerCount(const QByteArray& name) const;
};
