#pragma once

#include "registers/ServiceCall.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// Runs calls to the registers on worker threads, at most maxInFlight at a time, as a careful client
// does: an answer 429 or 503 with Retry-After is waited for and tried again, up to MaxRetries times.
// Each call's answer is handed back on this object's thread, in the order the answers come.
class CallScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRetries = 3;
    static constexpr int MaxRetryDelayMs = 60000;

    // Runs on a worker thread and blocks; ends within a moment once `cancelled` is set.
    using Call = std::function<ServiceAnswer(const std::atomic<bool>* cancelled)>;
    // Runs on this object's thread with the final answer (after any retries).
    using Done = std::function<void(const ServiceAnswer& answer)>;

    explicit CallScheduler(int maxInFlight = 4, QObject* parent = nullptr);
    // Ends the calls still running and waits for them.
    ~CallScheduler() override;

    int maxInFlight() const { return m_maxInFlight; }

    void add(Call call, Done done);
    // Drops the calls not yet made and ends those running; none of them is heard of again.
    void cancelAll();
    // No call queued, running or waiting to be tried again.
    bool isIdle() const { return m_queue.empty() && m_running == 0 && m_waiting == 0; }

signals:
    // The last call has been heard of, and none is left.
    void idle();

private:
    struct Job
    {
        Call call;
        Done done;
        int retries = 0;
    };

    void pump();
    void submit(Job job);
    void answered(Job job, quint64 generation, const ServiceAnswer& answer);

    int m_maxInFlight;
    std::deque<Job> m_queue;
    int m_running = 0; // handed to the pool and not yet answered
    int m_waiting = 0; // waiting for a Retry-After to pass
    quint64 m_generation = 0;
    // Set for the calls of a generation that was cancelled; every generation has its own.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QThreadPool m_pool;
};
