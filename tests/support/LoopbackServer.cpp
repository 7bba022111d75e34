/*
 * Runs a listening socket on its own thread and gives each accepted socket to a
 * LoopbackConnection. The constructor starts the thread and blocks until the port is known or
 * listening has failed. From then on the test's thread sets routes and reads the records while the
 * server's thread adds requests and looks handlers up, both under one mutex. The destructor stops
 * the loop and waits, so no handler outlives the server.
 */
#include "tests/support/LoopbackServer.h"

#include "tests/support/LoopbackConnection.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>

// The server's own thread: its event loop serves every connection, so that a delay, a stall or a
// trickle holds nothing else up, and nothing waits on the thread of the test.
class LoopbackServer::Private : public QThread
{
public:
    explicit Private(quint16 requestedPort)
        : requestedPort(requestedPort)
    {
    }

    const quint16 requestedPort;
    // Set by the constructor once the thread has reported it and not touched by the server's
    // thread, so it needs no lock.
    quint16 port = 0;
    std::promise<quint16> listening; // the port, or why there is none

    mutable std::mutex mutex; // guards everything below
    QHash<QByteArray, Handler> routes;
    QHash<QByteArray, Handler> prefixRoutes;
    QList<RecordedRequest> requests;
    int inFlight = 0;
    int mostInFlight = 0;

    void run() override;
    Reply answer(const RecordedRequest& request);
    Reply replyFor(const RecordedRequest& request) const;
};

void LoopbackServer::Private::run()
{
    // Created inside run() so that it belongs to this thread; the QThread object itself belongs to
    // the thread that made it.
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, requestedPort)) {
        const std::string why = listener.errorString().toStdString();
        listening.set_exception(
            std::make_exception_ptr(std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1: " + why)));
        // The event loop is not entered; the constructor gets the exception from the future and
        // rethrows it.
        return;
    }
    // Connections are children of the listener, so that they close with it when the loop ends.
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this, &listener] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            new LoopbackConnection(
                socket, [this](const RecordedRequest& request) { return answer(request); },
                [this] {
                    // This may also run while the listener is destroyed at the end of run(); the
                    // mutex still exists, as the server's destructor waits for the thread.
                    std::lock_guard<std::mutex> lock(mutex);
                    --inFlight;
                },
                &listener);
        }
    });
    listening.set_value(listener.serverPort());
    exec();
}

LoopbackServer::Reply LoopbackServer::Private::answer(const RecordedRequest& request)
{
    {
        // The lock is released before replyFor(), which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex);
        requests.append(request);
        mostInFlight = std::max(mostInFlight, ++inFlight);
    }
    return replyFor(request);
}

LoopbackServer::Reply LoopbackServer::Private::replyFor(const RecordedRequest& request) const
{
    // The handler is copied out under the lock and called without it, so it may itself call on()
    // or requests().
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        handler = routes.value(request.path());
        qsizetype longest = -1;
        // Skipped when an exact route was found. With "/api/" and "/api/v2/" registered, the path
        // "/api/v2/x" gives longest = 8, and its first 8 characters are the key to look up.
        for (auto it = prefixRoutes.cbegin(); !handler && it != prefixRoutes.cend(); ++it) {
            if (request.path().startsWith(it.key()) && it.key().size() > longest)
                longest = it.key().size();
        }
        if (longest >= 0)
            handler = prefixRoutes.value(request.path().left(longest));
    }
    if (!handler)
        return LoopbackServer::status(404, "Not Found", "Not found: " + request.path());
    return handler(request);
}

LoopbackServer::LoopbackServer()
    : LoopbackServer(0)
{
}

LoopbackServer::LoopbackServer(quint16 port)
    : d(std::make_unique<Private>(port))
{
    std::future<quint16> listening = d->listening.get_future();
    d->start();
    try {
        d->port = listening.get();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the thread must be waited
        // for here before d is destroyed.
        d->wait();
        throw;
    }
}

LoopbackServer::~LoopbackServer()
{
    // The loop stops only once it has control again, so a handler that blocks holds the destructor
    // up.
    d->quit();
    d->wait();
}

void LoopbackServer::on(const QByteArray& path, Reply reply)
{
    on(path, Handler([reply](const RecordedRequest&) { return reply; }));
}

void LoopbackServer::on(const QByteArray& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A second call for the same path replaces the handler; a request already past the lookup
    // keeps the old one.
    d->routes.insert(path, std::move(handler));
}

void LoopbackServer::onPrefix(const QByteArray& prefix, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->prefixRoutes.insert(prefix, std::move(handler));
}

quint16 LoopbackServer::port() const
{
    return d->port;
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QList<RecordedRequest> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

void LoopbackServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
    // Requests still open go on counting: with two delayed, the new peak starts at 2, not 0.
    d->mostInFlight = d->inFlight;
}

int LoopbackServer::inFlight() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->inFlight;
}

int LoopbackServer::mostInFlight() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->mostInFlight;
}

LoopbackServer::Reply LoopbackServer::text(const QByteArray& body, const QByteArray& contentType)
{
    Reply reply;
    reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

LoopbackServer::Reply LoopbackServer::status(int status, const QByteArray& reason, const QByteArray& body)
{
    // Going through text() gives the reply a Content-Type even when the body is empty.
    Reply reply = text(body);
    reply.status = status;
    reply.reason = reason;
    return reply;
}

LoopbackServer::Reply LoopbackServer::redirect(int status, const QByteArray& location)
{
    Reply reply;
    reply.status = status;
    switch (status) {
    case 301:
        reply.reason = "Moved Permanently";
        break;
    case 303:
        reply.reason = "See Other";
        break;
    case 307:
        reply.reason = "Temporary Redirect";
        break;
    case 308:
        reply.reason = "Permanent Redirect";
        break;
    default:
        // Covers 302 and any code not listed above.
        reply.reason = "Found";
        break;
    }
    reply.headers.append({"Location", location});
    return reply;
}

LoopbackServer::Reply LoopbackServer::trickle(int intervalMs, int limitMs)
{
    Reply reply;
    // With 0 here the reply stays an ordinary empty 200.
    reply.trickleIntervalMs = intervalMs;
    reply.trickleLimitMs = limitMs;
    return reply;
}
