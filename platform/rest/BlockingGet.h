#pragma once

#include "platform/net/HttpTransport.h"
#include "platform/rest/RestTimeouts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>

// One GET sent as a reset request set sends it (the same headers, an empty basic authentication, the
// same time-outs and redirections), made on the calling thread: it blocks without an event loop, so a
// worker thread can make many at once. The body stays bytes; only a gzip coding is undone.
struct BlockingAnswer
{
    QString address;    // the address sent, encoded
    int status = 0;     // 0 when no answer came
    QString statusText; // "HTTP/1.1 503 Service Unavailable"
    HttpHeaderList headers;
    QByteArray body;
    QDateTime answeredAt;   // when the answer (or the failure) came
    QString failure;        // the transport's message when no answer came or the body did not inflate
    bool cancelled = false; // the caller ended it

    bool answered() const { return failure.isEmpty() && status != 0; }
    // The value of the first header of that name, letter case ignored; empty when there is none.
    QString header(const QByteArray& name) const;
};

namespace BlockingGet
{
// "HTTP/1.1 503 Service Unavailable"; other protocol versions than 1.0, 1.1 and 2 give no prefix.
QString statusText(const HttpAnswer& answer);

// Never throws. `cancelled`, when given, ends the exchange once set (from any thread).
BlockingAnswer get(const QString& address, const RestTimeouts& timeouts = {},
                   const std::atomic<bool>* cancelled = nullptr);
} // namespace BlockingGet
