#pragma once

#include "platform/net/HostGate.h"
#include "platform/net/HttpTimeouts.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <atomic>
#include <memory>

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// The largest body an answer may have, as sent and once inflated. The whole answer is held in memory,
// in several forms while it becomes text, a value and a list: an answer this large takes some 2.5 GB.
// Real answers are kilobytes.
constexpr qint64 MaxAnswerBodyBytes = qint64(256) << 20;

// One GET exchange as the transport is asked to make it.
struct HttpExchange
{
    QByteArray url; // encoded absolute address
    HttpHeaderList headers;
    HttpTimeouts timeouts;
    bool followRedirects = true;
    int maxRedirects = 5;
    bool allowCookies = true;                 // cookies of one hop go with later hops of the same exchange only
    qint64 maxBodyBytes = MaxAnswerBodyBytes; // a longer body fails with "Error reading data: (63) ..."
    // Set by another thread to end the exchange within a moment, whatever step it is in; the exchange
    // then fails with TransportError::Code::Cancelled. Must outlive the exchange.
    const std::atomic<bool>* cancelled = nullptr;
    // The turn of each hop for a slot of its host (HostGate::shared()), taken where the exchange is made.
    RequestPriority priority = HostGate::threadPriority();
};

// The final answer of an exchange, after any redirections.
struct HttpAnswer
{
    QByteArray httpVersion; // "HTTP/1.0", "HTTP/1.1", "HTTP/2.0", or something else the server said
    int statusCode = 0;
    QByteArray reasonPhrase;
    HttpHeaderList headers; // in the order received, names as sent
    QByteArray body;        // transfer coding undone; content coding (gzip) left as sent
    QByteArray url;         // the address of the final hop
};

// HTTP and HTTPS over one libcurl handle. Every hop holds a slot of its host in HostGate::shared(), so
// the program never has more exchanges with one host at once than the gate allows. Owns no state between exchanges that
// a caller could see except the handle itself; a new transport starts from nothing but the intermediate certificates
// that TlsTrust keeps for the run. Safe to use from one thread at a time.
class HttpTransport
{
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Throws TransportError carrying the transport's own message ("Error sending data: (7) ...",
    // "Maximum number of redirections (5) exceeded", ...) and its code.
    HttpAnswer get(const HttpExchange& exchange);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
