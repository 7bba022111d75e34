#include "registers/CallScheduler.h"

#include <QMetaObject>
#include <QTimer>

CallScheduler::CallScheduler(int maxInFlight, QObject* parent)
    : QObject(parent)
    , m_maxInFlight(std::max(1, maxInFlight))
    , m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
    // Calls of a cancelled generation may still be ending; the pool keeps the limit across generations.
    m_pool.setMaxThreadCount(m_maxInFlight);
    m_pool.setExpiryTimeout(5000);
}

CallScheduler::~CallScheduler()
{
    m_cancelled->store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

void CallScheduler::add(Call call, Done done)
{
    m_queue.push_back(Job{std::move(call), std::move(done), 0});
    pump();
}

void CallScheduler::cancelAll()
{
    ++m_generation;
    m_cancelled->store(true);
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_queue.clear();
    // Calls not yet started are dropped; those running end at once and are not heard.
    m_pool.clear();
    m_running = 0;
    m_waiting = 0;
}

void CallScheduler::pump()
{
    // Twice as many as may run are handed to the pool, whose threads (maxInFlight of them) keep the
    // limit: a thread that finishes starts the next call at once, without waiting for this thread.
    while (m_running < 2 * m_maxInFlight && !m_queue.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        submit(std::move(job));
    }
}

void CallScheduler::submit(Job job)
{
    ++m_running;
    const quint64 generation = m_generation;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    auto shared = std::make_shared<Job>(std::move(job));
    m_pool.start([this, shared, generation, cancelled] {
        if (cancelled->load())
            return;
        const ServiceAnswer answer = shared->call(cancelled.get());
        QMetaObject::invokeMethod(
            this, [this, shared, generation, answer] { answered(std::move(*shared), generation, answer); },
            Qt::QueuedConnection);
    });
}

void CallScheduler::answered(Job job, quint64 generation, const ServiceAnswer& answer)
{
    if (generation != m_generation)
        return;
    --m_running;
    const int delayMs = ServiceCall::retryDelayMs(answer.header("Retry-After"), MaxRetryDelayMs);
    const bool retry = (answer.status == 429 || answer.status == 503) && delayMs >= 0 && job.retries < MaxRetries;
    if (retry) {
        ++m_waiting;
        ++job.retries;
        auto again = std::make_shared<Job>(std::move(job));
        QTimer::singleShot(delayMs, this, [this, again, generation] {
            if (generation != m_generation)
                return;
            --m_waiting;
            // The wait over, the call goes before the rest of the queue.
            m_queue.push_front(std::move(*again));
            pump();
        });
    } else {
        job.done(answer);
    }
    if (generation != m_generation)
        return; // done() cancelled everything
    pump();
    if (isIdle())
        emit idle();
}
