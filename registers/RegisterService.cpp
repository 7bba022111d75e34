#include "registers/RegisterService.h"

#include "platform/net/HostGate.h"
#include "registers/RegisterCalls.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

RegisterService::RegisterService(const Settings& settings, int maxKeptAnswers)
    : m_addresses(settings)
    , m_timeouts(settings.requestTimeouts)
    , m_requestsPerHost(std::max(1, settings.requestsPerHost))
    , m_kept(qint64(std::max(0, settings.answerCacheSeconds)) * 1000, maxKeptAnswers)
{
    m_clock.start();
    HostGate::shared().setSlotsPerHost(m_requestsPerHost);
    // Enough workers for a few hosts, each with its slots busy and as many workers waiting at the gate.
    m_pool.setMaxThreadCount(std::max(8, 2 * m_requestsPerHost * 4));
    m_pool.setExpiryTimeout(5000);
}

RegisterService::~RegisterService()
{
    for (const FlightPtr& flight : std::as_const(m_flights))
        flight->cancelled->store(true);
    for (HostLine& line : m_lines) {
        for (auto& queued : line.queued) {
            for (const FlightPtr& flight : queued)
                flight->cancelled->store(true);
        }
    }
    m_pool.clear();
    m_pool.waitForDone();
}

void RegisterService::assertOwnThread() const
{
    // The flights, lines and kept answers are this thread's alone; no lock guards them.
    if (Q_UNLIKELY(QThread::currentThread() != thread()))
        qFatal("RegisterService called off its own thread");
}

void RegisterService::enrol(RegisterCalls* caller)
{
    assertOwnThread();
    m_callers.insert(caller);
    caller->m_generation = m_nextGeneration++;
}

void RegisterService::ask(RegisterCalls* caller, const QString& key, Call call, Done done, bool fresh)
{
    assertOwnThread();
    ++caller->m_pending;
    const Waiter waiter{caller, caller->m_generation, std::move(done)};
    if (!fresh) {
        if (const ServiceAnswer* keptAnswer = m_kept.find(key, m_clock.elapsed())) {
            // Handed over as an answer that came, never inside the asking.
            QTimer::singleShot(0, caller, [this, waiter, answer = *keptAnswer] { deliver(waiter, answer); });
            return;
        }
    }
    if (const FlightPtr flight = m_flights.value(key)) {
        flight->waiters.push_back(waiter);
        // A caller that waits more urgently takes the call forward with it.
        if (caller->priority() < flight->priority) {
            flight->priority = caller->priority();
            if (flight->queued)
                enqueue(flight, false);
        }
        return;
    }
    auto flight = std::make_shared<Flight>();
    flight->key = key;
    flight->host = HostGate::hostOf(key.toUtf8());
    flight->call = std::move(call);
    flight->priority = caller->priority();
    flight->waiters.push_back(waiter);
    m_flights.insert(key, flight);
    enqueue(flight, false);
}

void RegisterService::forget(RegisterCalls* caller)
{
    assertOwnThread();
    caller->m_generation = m_nextGeneration++;
    caller->m_pending = 0;
    const QList<FlightPtr> flights = m_flights.values();
    for (const FlightPtr& flight : flights) {
        auto& waiters = flight->waiters;
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                     [caller](const Waiter& waiter) { return waiter.caller == caller; }),
                      waiters.end());
        if (waiters.empty())
            drop(flight);
    }
}

void RegisterService::drop(const FlightPtr& flight)
{
    flight->dropped = true;
    flight->cancelled->store(true);
    if (m_flights.value(flight->key) == flight)
        m_flights.remove(flight->key);
}

// A flight is in the line of its priority; one whose priority rose is put in the new line and its old
// place is passed over when it comes up.
void RegisterService::enqueue(const FlightPtr& flight, bool front)
{
    flight->queued = true;
    auto& line = m_lines[flight->host].queued[int(flight->priority)];
    if (front)
        line.push_front(flight);
    else
        line.push_back(flight);
    pump(flight->host);
}

void RegisterService::pump(const QByteArray& host)
{
    HostLine& line = m_lines[host];
    while (line.handed < 2 * m_requestsPerHost) {
        FlightPtr next;
        for (int priority = 0; priority < int(line.queued.size()) && !next; ++priority) {
            auto& queued = line.queued[priority];
            while (!queued.empty() && !next) {
                FlightPtr flight = std::move(queued.front());
                queued.pop_front();
                if (flight->queued && !flight->dropped && int(flight->priority) == priority)
                    next = std::move(flight);
            }
        }
        if (!next)
            return;
        hand(next);
    }
}

void RegisterService::hand(const FlightPtr& flight)
{
    flight->queued = false;
    ++m_lines[flight->host].handed;
    ++m_callsMade;
    const Call call = flight->call;
    const std::shared_ptr<std::atomic<bool>> cancelled = flight->cancelled;
    const RequestPriority priority = flight->priority;
    m_pool.start(
        [this, flight, call, cancelled, priority] {
            ServiceAnswer answer;
            if (cancelled->load()) {
                answer.cancelled = true;
            } else {
                const HostGate::PriorityScope scope(priority);
                answer = call(cancelled.get());
            }
            QMetaObject::invokeMethod(
                this, [this, flight, answer] { answered(flight, answer); }, Qt::QueuedConnection);
        },
        // The pool's own queue, should its threads all be busy, keeps the same order.
        int(RequestPriority::Background) - int(priority));
}

void RegisterService::answered(const FlightPtr& flight, const ServiceAnswer& answer)
{
    assertOwnThread();
    --m_lines[flight->host].handed;
    if (flight->dropped) {
        pump(flight->host);
        return;
    }
    const int delayMs = ServiceCall::retryDelayMs(answer.header("Retry-After"), MaxRetryDelayMs);
    const bool retry = (answer.status == 429 || answer.status == 503) && delayMs >= 0 && flight->retries < MaxRetries;
    if (retry) {
        ++flight->retries;
        QTimer::singleShot(delayMs, this, [this, flight] {
            // The wait over, the call goes before the rest of its line.
            if (!flight->dropped)
                enqueue(flight, true);
        });
        pump(flight->host);
        return;
    }
    if (m_flights.value(flight->key) == flight)
        m_flights.remove(flight->key);
    if (m_kept.isOn() && answer.answered() && ServiceCall::failureOf(answer).isEmpty())
        m_kept.put(flight->key, answer, m_clock.elapsed());
    const std::vector<Waiter> waiters = std::move(flight->waiters);
    flight->waiters.clear();
    flight->dropped = true;
    // The answers may start or cancel calls of any caller, this host's line included.
    pump(flight->host);
    for (const Waiter& waiter : waiters)
        deliver(waiter, answer);
}

void RegisterService::deliver(const Waiter& waiter, const ServiceAnswer& answer)
{
    RegisterCalls* caller = waiter.caller;
    // A caller gone or cancelled since it asked hears nothing.
    if (!m_callers.contains(caller) || caller->m_generation != waiter.generation)
        return;
    --caller->m_pending;
    waiter.done(answer);
    if (m_callers.contains(caller) && caller->m_generation == waiter.generation && caller->m_pending == 0)
        emit caller->idle();
}
