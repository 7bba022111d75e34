/*
 * Serves HTTPS on plain sockets: one thread accepts connections, and each connection gets a worker
 * thread that does the handshake, reads one request header, looks up a handler and writes one
 * answer. Routes, recorded requests, workers and open descriptors are shared between these threads
 * and the test's thread under a single mutex. The constructor starts the accept thread last, when
 * nothing can fail any more before it; the destructor stops accepting first, then breaks open
 * connections and joins the workers.
 */
#include "tests/support/TlsLoopbackServer.h"

#include <QHash>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <csignal>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
struct ContextFree
{
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree
{
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Bounds the header of a client that never sends the blank line. The size is checked before each
// read, so the buffer may pass it by up to one chunk.
constexpr int MaxRequestBytes = 64 * 1024;

std::unique_ptr<SSL_CTX, ContextFree> makeContext(const QString& keyFile, const QStringList& chainFiles,
                                                  TlsLoopbackServer::Versions versions)
{
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context || chainFiles.isEmpty())
        throw std::runtime_error("TlsLoopbackServer: no TLS context");
    // The old protocols need security level 0, since OpenSSL's higher levels can refuse the
    // signatures they use. The range set here takes in TLS 1.0 as well as 1.1.
    if (versions == TlsLoopbackServer::Versions::OnlyTls1_1) {
        SSL_CTX_set_security_level(context.get(), 0);
        SSL_CTX_set_cipher_list(context.get(), "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(context.get(), TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context.get(), TLS1_1_VERSION);
    } else {
        SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    }
    bool loaded =
        SSL_CTX_use_certificate_file(context.get(), chainFiles.first().toLocal8Bit().constData(), SSL_FILETYPE_PEM)
        == 1;
    loaded =
        loaded && SSL_CTX_use_PrivateKey_file(context.get(), keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) == 1;
    // Only the listed certificates go out: no chain built from anything else.
    SSL_CTX_set_mode(context.get(), SSL_MODE_NO_AUTO_CHAIN);
    // The first file was loaded above as the server's own certificate, so the extra ones start at
    // 1. The first failure ends the loop and leads to the throw below.
    for (qsizetype i = 1; i < chainFiles.size() && loaded; ++i) {
        FILE* file = std::fopen(chainFiles[i].toLocal8Bit().constData(), "r");
        X509* certificate = file == nullptr ? nullptr : PEM_read_X509(file, nullptr, nullptr, nullptr);
        if (file != nullptr)
            std::fclose(file);
        // On success the context owns the certificate and frees it; it must not be freed here.
        loaded = certificate != nullptr && SSL_CTX_add_extra_chain_cert(context.get(), certificate) == 1;
    }
    if (!loaded)
        throw std::runtime_error("TlsLoopbackServer: cannot load the certificate chain");
    return context;
}
} // namespace

class TlsLoopbackServer::Private
{
public:
    // The context, descriptor and port are set before the accept thread starts and keep their
    // values while threads run, so they are read without the mutex.
    std::unique_ptr<SSL_CTX, ContextFree> context;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> handshakes{0};
    std::thread acceptThread;

    mutable std::mutex mutex; // guards everything below
    QHash<QByteArray, LoopbackServer::Handler> routes;
    LoopbackServer::Handler otherPaths;
    QList<RecordedRequest> requests;
    // Finished workers stay here, still to be joined, until the destructor takes the list.
    std::list<std::thread> workers;
    // Descriptors that a worker has not closed yet; the destructor shuts these down to wake
    // blocked reads.
    QList<int> openConnections;

    void acceptLoop();
    void serve(int fd);
    LoopbackServer::Reply replyFor(const RecordedRequest& request);
};

void TlsLoopbackServer::Private::acceptLoop()
{
    // The poll gives up after 50 ms, so a change of the stopping flag is seen within about that
    // time even when no client comes.
    while (!stopping) {
        pollfd watched{listenFd, POLLIN, 0};
        if (::poll(&watched, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Five seconds without data end a blocked read or write, so a silent client cannot hold
        // its worker for good.
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // The descriptor is listed before its worker can remove it: serve() needs this same mutex
        // for the removal, so even a connection that fails at once stays in order.
        std::lock_guard<std::mutex> lock(mutex);
        openConnections.append(fd);
        workers.emplace_back([this, fd] { serve(fd); });
    }
}

void TlsLoopbackServer::Private::serve(int fd)
{
    std::unique_ptr<SSL, SslFree> ssl(SSL_new(context.get()));
    if (ssl && SSL_set_fd(ssl.get(), fd) == 1 && SSL_accept(ssl.get()) == 1) {
        // Counted before anything is read, so a client that completes the handshake and then
        // leaves counts here but appears in no recorded request.
        ++handshakes;
        QByteArray received;
        char chunk[4096];
        // The blank line may arrive split over two reads, so the whole buffer is searched each
        // time. Only the header matters: a request body is neither awaited nor recorded.
        while (!received.contains("\r\n\r\n") && received.size() < MaxRequestBytes) {
            const int read = SSL_read(ssl.get(), chunk, sizeof chunk);
            if (read <= 0)
                break;
            received.append(chunk, read);
        }
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end >= 0) {
            // Splitting at the line feed leaves a carriage return at each end, which trimmed()
            // removes: "Host: a\r" becomes the pair "Host" and "a". Missing parts of the request
            // line come out empty through value().
            const QList<QByteArray> lines = received.left(end).split('\n');
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            RecordedRequest request;
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            request.version = requestLine.value(2);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Drops lines without a colon or without a name before it.
                if (colon > 0)
                    request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
            const LoopbackServer::Reply reply = replyFor(request);
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
            for (const auto& header : reply.headers)
                answer += header.first + ": " + header.second + "\r\n";
            answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            answer += reply.body;
            SSL_write(ssl.get(), answer.constData(), static_cast<int>(answer.size()));
            SSL_shutdown(ssl.get());
        }
    }
    ERR_clear_error();
    // The descriptor leaves the list and is closed under one lock. Otherwise the destructor could
    // shut down a number that the system had already given to another socket. SSL_free does not
    // close it, as SSL_set_fd leaves it with the caller.
    std::lock_guard<std::mutex> lock(mutex);
    openConnections.removeOne(fd);
    ::close(fd);
}

LoopbackServer::Reply TlsLoopbackServer::Private::replyFor(const RecordedRequest& request)
{
    LoopbackServer::Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.append(request);
        // The handler is copied under the lock and called outside it, so a slow one holds up no
        // other connection and may itself call on() or requests(). Handlers can run on several
        // workers at once.
        handler = routes.value(request.path(), otherPaths);
    }
    // An empty handler, whether from the route or from otherPaths, means 404.
    return handler ? handler(request) : LoopbackServer::status(404, "Not Found");
}

TlsLoopbackServer::TlsLoopbackServer(const QString& keyFile, const QStringList& chainFiles, Versions versions,
                                     quint16 port)
    : d(std::make_unique<Private>())
{
    // A client that drops the connection must not end the test process while the answer goes out.
    std::signal(SIGPIPE, SIG_IGN);
    d->context = makeContext(keyFile, chainFiles, versions);
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const int yes = 1;
    ::setsockopt(d->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof address;
    if (d->listenFd < 0 || ::bind(d->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(d->listenFd, 16) != 0
        || ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand.
        if (d->listenFd >= 0)
            ::close(d->listenFd);
        throw std::runtime_error("TlsLoopbackServer: cannot listen on 127.0.0.1");
    }
    // getsockname has filled in the real port, which matters when 0 was asked for.
    d->port = ntohs(address.sin_port);
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
}

TlsLoopbackServer::~TlsLoopbackServer()
{
    // Once the accept thread is joined, no worker can be added, so the list taken below is
    // complete.
    d->stopping = true;
    d->acceptThread.join();
    ::close(d->listenFd);
    std::list<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (const int fd : d->openConnections)
            ::shutdown(fd, SHUT_RDWR);
        // The workers are joined outside the lock, because each needs the mutex to finish serve();
        // joining under it would deadlock.
        workers.swap(d->workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

void TlsLoopbackServer::on(const QByteArray& path, const LoopbackServer::Reply& reply)
{
    on(path, [reply](const RecordedRequest&) { return reply; });
}

void TlsLoopbackServer::on(const QByteArray& path, const LoopbackServer::Handler& handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces an earlier route for the same path; a request already being answered keeps its copy
    // of the old handler.
    d->routes.insert(path, handler);
}

void TlsLoopbackServer::onOtherPaths(LoopbackServer::Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->otherPaths = std::move(handler);
}

quint16 TlsLoopbackServer::port() const
{
    return d->port;
}

QString TlsLoopbackServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(d->port);
}

QList<RecordedRequest> TlsLoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

int TlsLoopbackServer::handshakes() const
{
    return d->handshakes;
}
