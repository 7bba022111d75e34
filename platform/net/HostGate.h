#pragma once

#include "platform/net/RequestPriority.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

// At most slotsPerHost exchanges at a time with one host (scheme, host and port), whoever makes them.
// Takers that find the host full wait and are served by priority, then in the order they came; a
// waiting taker whose `cancelled` is set gives up within a moment. Thread-safe.
class HostGate
{
public:
    explicit HostGate(int slotsPerHost = 4);
    HostGate(const HostGate&) = delete;
    HostGate& operator=(const HostGate&) = delete;

    // The program's one gate, which the transport takes for every exchange.
    static HostGate& shared();

    // The host an absolute address belongs to, "http://example.org:80"; empty when it has none.
    static QByteArray hostOf(const QByteArray& url);

    void setSlotsPerHost(int count);
    int slotsPerHost() const;

    // Blocks until the host has a free slot and it is this taker's turn. False, without a slot, when
    // `cancelled` was set first.
    bool acquire(const QByteArray& host, RequestPriority priority, const std::atomic<bool>* cancelled = nullptr);
    void release(const QByteArray& host);

    // Slots taken now, and takers waiting, at the host.
    int busy(const QByteArray& host) const;
    int waiting(const QByteArray& host) const;

    // The priority that exchanges made on this thread take unless they name one: Interactive, until a
    // scope sets another for a worker's call.
    static RequestPriority threadPriority();
    class PriorityScope
    {
    public:
        explicit PriorityScope(RequestPriority priority);
        ~PriorityScope();
        PriorityScope(const PriorityScope&) = delete;
        PriorityScope& operator=(const PriorityScope&) = delete;

    private:
        RequestPriority m_previous;
    };

    // A slot held for the lifetime of the object; empty when the acquisition was cancelled.
    class Slot
    {
    public:
        Slot(HostGate& gate, const QByteArray& host, RequestPriority priority, const std::atomic<bool>* cancelled);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        bool held() const { return m_held; }

    private:
        HostGate& m_gate;
        QByteArray m_host;
        bool m_held;
    };

private:
    struct Host
    {
        int busy = 0;
        // Waiting takers by priority, then ticket; the first is served next.
        std::map<std::pair<int, quint64>, bool> waiting;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_slotsPerHost;
    quint64 m_nextTicket = 0;
    QHash<QByteArray, Host> m_hosts;
};
