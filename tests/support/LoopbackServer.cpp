#include "tests/support/LoopbackServer.h"

#include <QHash>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{
constexpr int MaxHeaderBytes = 64 * 1024;

// Outcome of waiting on a connection.
enum class Wait
{
    Ready,
    TimedOut,
    Stopped,
};
} // namespace

class LoopbackServer::Private
{
public:
    struct Worker
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;

    mutable std::mutex mutex; // guards everything below
    QHash<QByteArray, Handler> routes;
    QHash<QByteArray, Handler> prefixRoutes;
    QList<RecordedRequest> requests;
    std::set<int> openConnections;
    std::list<Worker> workers;

    void start(quint16 requestedPort);
    void stop();
    void acceptLoop();
    void serve(int fd);
    Wait waitFor(int fd, short events, int timeoutMs) const;
    bool readRequest(int fd, QByteArray& buffer, RecordedRequest& request) const;
    bool sendAll(int fd, const char* data, qsizetype size) const;
    void stall(int fd) const;
    Reply replyFor(const RecordedRequest& request) const;
    static QByteArray build(const Reply& reply, bool keepAlive);
    void reapWorkers();
};

void LoopbackServer::Private::start(quint16 requestedPort)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("LoopbackServer: pipe() failed");
    wakeRead = pipeFds[0];
    wakeWrite = pipeFds[1];

    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error("LoopbackServer: socket() failed");
    const int yes = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(requestedPort);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd, 64) != 0)
        throw std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);

    acceptThread = std::thread([this] { acceptLoop(); });
}

void LoopbackServer::Private::stop()
{
    stopping = true;
    if (wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(wakeWrite, &byte, 1);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int fd : openConnections)
            ::shutdown(fd, SHUT_RDWR);
    }
    if (acceptThread.joinable())
        acceptThread.join();
    // No new worker can appear once the accept loop has ended.
    for (auto& worker : workers) {
        if (worker.thread.joinable())
            worker.thread.join();
    }
    workers.clear();
    for (int fd : {listenFd, wakeRead, wakeWrite}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void LoopbackServer::Private::reapWorkers()
{
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->done) {
            it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

void LoopbackServer::Private::acceptLoop()
{
    while (!stopping) {
        if (waitFor(listenFd, POLLIN, -1) != Wait::Ready)
            break;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) {
            ::close(fd);
            break;
        }
        reapWorkers();
        openConnections.insert(fd);
        workers.emplace_back();
        Worker& worker = workers.back();
        worker.thread = std::thread([this, fd, &worker] {
            serve(fd);
            {
                std::lock_guard<std::mutex> lock(mutex);
                openConnections.erase(fd);
            }
            ::close(fd);
            worker.done = true;
        });
    }
}

Wait LoopbackServer::Private::waitFor(int fd, short events, int timeoutMs) const
{
    pollfd fds[2] = {{fd, events, 0}, {wakeRead, POLLIN, 0}};
    for (;;) {
        const int result = ::poll(fds, 2, timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        if (stopping || fds[1].revents != 0)
            return Wait::Stopped;
        return result == 0 ? Wait::TimedOut : Wait::Ready;
    }
}

bool LoopbackServer::Private::readRequest(int fd, QByteArray& buffer, RecordedRequest& request) const
{
    int headerEnd = -1;
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (buffer.size() > MaxHeaderBytes || waitFor(fd, POLLIN, -1) != Wait::Ready)
            return false;
        char chunk[4096];
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0)
            return false;
        buffer.append(chunk, received);
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    buffer.remove(0, headerEnd + 4);

    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.version = requestLine[2];
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    const qsizetype bodyLength = request.header("Content-Length").toLongLong();
    while (buffer.size() < bodyLength) {
        if (waitFor(fd, POLLIN, -1) != Wait::Ready)
            return false;
        char chunk[4096];
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0)
            return false;
        buffer.append(chunk, received);
    }
    request.body = buffer.left(bodyLength);
    buffer.remove(0, bodyLength);
    return true;
}

bool LoopbackServer::Private::sendAll(int fd, const char* data, qsizetype size) const
{
    while (size > 0) {
        if (waitFor(fd, POLLOUT, -1) != Wait::Ready)
            return false;
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

void LoopbackServer::Private::stall(int fd) const
{
    // Wait until the client goes away (readable with nothing to read) or the server stops.
    for (;;) {
        if (waitFor(fd, POLLIN, -1) != Wait::Ready)
            return;
        char chunk[512];
        if (::recv(fd, chunk, sizeof chunk, 0) <= 0)
            return;
    }
}

LoopbackServer::Reply LoopbackServer::Private::replyFor(const RecordedRequest& request) const
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        handler = routes.value(request.path());
        qsizetype longest = -1;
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

QByteArray LoopbackServer::Private::build(const Reply& reply, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    bool framed = false; // a reply may bring its own (even a wrong) length
    for (const auto& header : reply.headers) {
        out += header.first + ": " + header.second + "\r\n";
        framed = framed || header.first.compare("Content-Length", Qt::CaseInsensitive) == 0
                 || header.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
    }
    if (reply.chunked && !framed)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!framed)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!reply.chunked) {
        out += reply.body;
        return out;
    }
    constexpr qsizetype ChunkSize = 4096;
    for (qsizetype at = 0; at < reply.body.size(); at += ChunkSize) {
        const QByteArray piece = reply.body.mid(at, ChunkSize);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

void LoopbackServer::Private::serve(int fd)
{
    QByteArray buffer;
    while (!stopping) {
        RecordedRequest request;
        if (!readRequest(fd, buffer, request))
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.append(request);
        }
        const Reply reply = replyFor(request);

        if (reply.delayBeforeMs > 0) {
            // Sleep, but wake at once when the server stops.
            pollfd wake{wakeRead, POLLIN, 0};
            ::poll(&wake, 1, reply.delayBeforeMs);
            if (stopping)
                return;
        }
        if (reply.closeWithoutAnswer)
            return;
        if (!reply.raw.isEmpty()) {
            sendAll(fd, reply.raw.constData(), reply.raw.size());
            return;
        }

        const bool clientKeepsAlive =
            request.version == "HTTP/1.1" && request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
        const QByteArray answer = build(reply, clientKeepsAlive);
        if (reply.stallAfterBytes >= 0) {
            sendAll(fd, answer.constData(), qMin<qsizetype>(reply.stallAfterBytes, answer.size()));
            stall(fd);
            return;
        }
        if (!sendAll(fd, answer.constData(), answer.size()) || !clientKeepsAlive)
            return;
    }
}

LoopbackServer::LoopbackServer()
    : LoopbackServer(0)
{
}

LoopbackServer::LoopbackServer(quint16 port)
    : d(std::make_unique<Private>())
{
    d->start(port);
}

LoopbackServer::~LoopbackServer()
{
    d->stop();
}

void LoopbackServer::on(const QByteArray& path, Reply reply)
{
    on(path, Handler([reply](const RecordedRequest&) { return reply; }));
}

void LoopbackServer::on(const QByteArray& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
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
        reply.reason = "Found";
        break;
    }
    reply.headers.append({"Location", location});
    return reply;
}
