#pragma once

#include "platform/net/HttpTransport.h"
#include "tests/support/RecordedRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 for tests. It listens on an ephemeral port from construction
// to destruction, serves each connection on its own thread, records every request and answers by
// exact path (the target before "?"). An unknown path gets 404 Not Found.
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
    void clearRequests();

    // Short helpers for the usual answers.
    static Reply text(const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    static Reply status(int status, const QByteArray& reason, const QByteArray& body = {});
    static Reply redirect(int status, const QByteArray& location);

private:
    class Private;
    std::unique_ptr<Private> d;
};
