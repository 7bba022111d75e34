/*
 * Accepts loopback connections on one background thread and feeds each an HTTP header section that
 * never ends. The constructor opens the socket and starts `acceptLoop`, which hands each accepted
 * connection to `serve` and closes it afterwards. A pipe watched by both loops carries the stop
 * signal: its byte is never read, so whichever poll comes next sees it too.
 */
#include "tests/faults/TrickleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

TrickleServer::TrickleServer(int intervalMs, int limitMs)
    : m_intervalMs(intervalMs)
    , m_limitMs(limitMs)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("TrickleServer: pipe() failed");
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 8) != 0)
        throw std::runtime_error("TrickleServer: cannot listen on 127.0.0.1");
    // The address was bound with port 0, which lets the system pick a free port; the real number
    // has to be read back.
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { acceptLoop(); });
}

TrickleServer::~TrickleServer()
{
    // The flag is set before the byte is written, so a thread woken by the pipe already sees it.
    // The join precedes the closes because the thread still polls these descriptors.
    m_stopping = true;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(m_wakeWrite, &byte, 1);
    m_thread.join();
    for (int fd : {m_listenFd, m_wakeRead, m_wakeWrite})
        ::close(fd);
}

QString TrickleServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void TrickleServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (m_stopping || fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        serve(fd);
        ::close(fd);
    }
}

void TrickleServer::serve(int fd)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(m_limitMs);
    QByteArray next = "HTTP/1.1 200 OK\r\n";
    // With the default 100 ms and 20000 ms, about 200 lines go out before the limit ends the
    // connection.
    for (int line = 0; !m_stopping && Clock::now() < end; ++line) {
        if (::send(fd, next.constData(), next.size(), MSG_NOSIGNAL) != next.size())
            return;
        next = "X-Trickle-" + QByteArray::number(line) + ": still coming\r\n";
        // Wait one interval; a closed client or a stop ends the connection at once.
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(fds, 2, m_intervalMs) > 0) {
            if (fds[1].revents != 0)
                return;
            char chunk[4096];
            // Request bytes are read and dropped, and their arrival cuts the wait short, so the
            // next line follows at once.
            if (::recv(fd, chunk, sizeof chunk, 0) <= 0)
                return;
        }
    }
}
