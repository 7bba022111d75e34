#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A server on 127.0.0.1 that never finishes its header section: after a status line it sends one
// header line every intervalMs, keeping the connection busy but never done. It serves one connection
// at a time and gives up on each after limitMs, so a test that goes wrong still ends.
class TrickleServer
{
public:
    explicit TrickleServer(int intervalMs = 100, int limitMs = 20000);
    ~TrickleServer();
    TrickleServer(const TrickleServer&) = delete;
    TrickleServer& operator=(const TrickleServer&) = delete;

    QString baseUrl() const;
    int connections() const { return m_connections; }

private:
    void acceptLoop();
    void serve(int fd);

    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    quint16 m_port = 0;
    int m_intervalMs;
    int m_limitMs;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
