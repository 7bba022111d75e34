#pragma once

#include "platform/net/HttpTransport.h"
#include "tests/support/RecordedRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 for tests, on Qt sockets. It listens on an ephemeral port from
// construction to destruction, records every request and answers by exact path (the target before
// "?"); an unknown path gets 404 Not Found. It serves from a thread of its own, so that it answers while
// the test's thread waits inside a synchronous request; handlers run on that thread.
class LoopbackServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray reason = "OK";
        HttpHeaderList headers; // Content-Length is added unless chunked is set or given here
        QByteArray body;
        bool chunked = false;

        QByteArray raw;        // when not empty: sent as it is, then the connection closes
        int delayBeforeMs = 0; // wait before answering
        bool closeWithoutAnswer = false;
        int stallAfterBytes = -1; // send this many bytes of the answer, then nothing more

        // When above 0: the status line and the headers, then one more header line every this many
        // milliseconds, never the end of the header section. The connection is closed after
        // trickleLimitMs, so that a test that goes wrong still ends.
        int trickleIntervalMs = 0;
        int trickleLimitMs = 20000;
    };
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LoopbackServer();
    // Listens at a fixed port of 127.0.0.1 instead (0 picks an ephemeral one), for tools that serve at
    // a known address. Throws std::runtime_error when the port cannot be had.
    explicit LoopbackServer(quint16 port);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void on(const QByteArray& path, Reply reply);
    void on(const QByteArray& path, Handler handler);
    // Answers every path that starts with the prefix and has no exact route; the longest prefix wins.
    void onPrefix(const QByteArray& prefix, Handler handler);

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    QList<RecordedRequest> requests() const;
    // Also starts the count of the most requests in flight anew.
    void clearRequests();

    // Requests taken and not yet answered in full (a delayed one counts while it waits), now and at
    // most at once since the server started or its requests were cleared.
    int inFlight() const;
    int mostInFlight() const;

    // Short helpers for the usual answers.
    static Reply text(const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    static Reply status(int status, const QByteArray& reason, const QByteArray& body = {});
    static Reply redirect(int status, const QByteArray& location);
    // Headers that never end: a header line every intervalMs until limitMs have passed.
    static Reply trickle(int intervalMs = 100, int limitMs = 20000);

private:
    class Private;
    std::unique_ptr<Private> d;
};
