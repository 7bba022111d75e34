/*
 * Counts the running exchanges of each host under one mutex and keeps waiting takers in a sorted
 * map. acquire() joins the queue, sleeps on a condition variable shared by all hosts, and leaves
 * with a slot or, once cancelled, without one; release() gives the slot back and wakes the
 * sleepers. Slot ties the two calls to a scope, and PriorityScope sets and restores the calling
 * thread's default priority.
 */
#include "platform/net/HostGate.h"

#include <QUrl>

#include <algorithm>
#include <chrono>

namespace
{
thread_local RequestPriority currentPriority = RequestPriority::Interactive;

// How often a waiting taker looks at its cancel flag, which nobody signals.
constexpr std::chrono::milliseconds CancelPoll(10);
} // namespace

HostGate::HostGate(int slotsPerHost)
    : m_slotsPerHost(std::max(1, slotsPerHost))
{
}

HostGate& HostGate::shared()
{
    static HostGate gate;
    return gate;
}

QByteArray HostGate::hostOf(const QByteArray& url)
{
    const QUrl parsed = QUrl::fromEncoded(url);
    if (parsed.host().isEmpty())
        return {};
    const QString scheme = parsed.scheme().toLower();
    const int port = parsed.port(scheme == u"https" ? 443 : 80);
    return (scheme + QStringLiteral("://") + parsed.host().toLower() + QLatin1Char(':') + QString::number(port))
        .toUtf8();
}

void HostGate::setSlotsPerHost(int count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slotsPerHost = std::max(1, count);
    }
    m_freed.notify_all();
}

int HostGate::slotsPerHost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slotsPerHost;
}

bool HostGate::acquire(const QByteArray& host, RequestPriority priority, const std::atomic<bool>* cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The lower priority number sorts first; the ticket keeps arrival order among equals and makes
    // the key unique.
    const std::pair<int, quint64> me{int(priority), m_nextTicket++};
    m_hosts[host].waiting.emplace(me, true);
    for (;;) {
        // Looked up again each round: other threads may add or erase hosts during the wait, which
        // can move the hash's entries.
        Host& state = m_hosts[host];
        // After the limit is lowered, busy may exceed it: with 4 busy and a limit of 2, nobody
        // enters until busy falls to 1.
        if (state.busy < m_slotsPerHost && state.waiting.begin()->first == me) {
            state.waiting.erase(state.waiting.begin());
            ++state.busy;
            // The next in line may fit as well.
            if (!state.waiting.empty() && state.busy < m_slotsPerHost)
                m_freed.notify_all();
            return true;
        }
        if (cancelled != nullptr && cancelled->load()) {
            state.waiting.erase(me);
            lock.unlock();
            m_freed.notify_all(); // the taker behind may be first now
            return false;
        }
        m_freed.wait_for(lock, CancelPoll);
    }
}

void HostGate::release(const QByteArray& host)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto state = m_hosts.find(host);
        if (state == m_hosts.end() || state->busy == 0)
            return;
        --state->busy;
        // An entry with waiters must stay, since their places in the queue live in it.
        if (state->busy == 0 && state->waiting.empty())
            m_hosts.erase(state);
    }
    // Wakes all, because a single wake-up could reach a taker of another host or one not yet
    // first.
    m_freed.notify_all();
}

int HostGate::busy(const QByteArray& host) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // value() yields a default Host for an unknown host, so asking adds no entry.
    return m_hosts.value(host).busy;
}

int HostGate::waiting(const QByteArray& host) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_hosts.value(host).waiting.size());
}

RequestPriority HostGate::threadPriority()
{
    return currentPriority;
}

HostGate::PriorityScope::PriorityScope(RequestPriority priority)
    : m_previous(currentPriority)
{
    currentPriority = priority;
}

HostGate::PriorityScope::~PriorityScope()
{
    currentPriority = m_previous;
}

HostGate::Slot::Slot(HostGate& gate, const QByteArray& host, RequestPriority priority,
                     const std::atomic<bool>* cancelled)
    : m_gate(gate)
    , m_host(host)
    , m_held(gate.acquire(host, priority, cancelled))
{
}

HostGate::Slot::~Slot()
{
    if (m_held)
        m_gate.release(m_host);
}
