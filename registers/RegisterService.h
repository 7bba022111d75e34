#pragma once

#include "platform/net/RequestPriority.h"
#include "registers/AnswerCache.h"
#include "registers/ServiceAddresses.h"
#include "registers/ServiceCall.h"
#include "registers/Settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class RegisterCalls;

// The program's one way to the registers, made once by the main window and shared by every feature,
// each through handles of its own (RegisterCalls). Calls run on one pool of worker threads; each
// exchange takes a slot of its host in HostGate::shared(), whose slots per host this service sets, so
// the limit holds together with the lookup pages' own requests. The same call asked again while it
// runs is made once; its answer is kept answerCacheSeconds and given again unless a fresh one is asked
// for, and at most maxKeptAnswers are kept. A 429 or 503 with Retry-After is waited for and asked again,
// up to MaxRetries times. Answers come back on this object's thread, which must be the handles' thread
// too: a call from any other thread stops the program at once rather than race.
class RegisterService : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRetries = 3;
    static constexpr int MaxRetryDelayMs = 60000;
    // Answers kept at most, whatever their age.
    static constexpr int MaxKeptAnswers = 2048;

    // Runs on a worker thread and blocks; ends within a moment once `cancelled` is set.
    using Call = std::function<ServiceAnswer(const std::atomic<bool>* cancelled)>;
    using Done = std::function<void(const ServiceAnswer& answer)>;

    explicit RegisterService(const Settings& settings, int maxKeptAnswers = MaxKeptAnswers);
    // Ends every call still running and waits for them.
    ~RegisterService() override;

    const ServiceAddresses& addresses() const { return m_addresses; }
    const RestTimeouts& timeouts() const { return m_timeouts; }
    int requestsPerHost() const { return m_requestsPerHost; }
    // Calls handed to the workers since the start (merged and kept answers not counted).
    int callsMade() const { return m_callsMade; }
    // Answers kept now.
    int keptAnswers() const { return m_kept.size(); }

private:
    friend class RegisterCalls;

    struct Waiter
    {
        RegisterCalls* caller = nullptr;
        quint64 generation = 0;
        Done done;
    };
    struct Flight
    {
        QString key;
        QByteArray host;
        Call call;
        RequestPriority priority = RequestPriority::Background;
        std::vector<Waiter> waiters;
        int retries = 0;
        bool queued = false;
        bool dropped = false; // nobody waits for it any more
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    };
    using FlightPtr = std::shared_ptr<Flight>;
    // The flights of one host waiting for a worker, one line per priority, and how many it has handed
    // to the workers: twice the slots, so that a worker waits at the gate for each slot that frees.
    struct HostLine
    {
        std::array<std::deque<FlightPtr>, 3> queued;
        int handed = 0;
    };

    // For RegisterCalls.
    void ask(RegisterCalls* caller, const QString& key, Call call, Done done, bool fresh);
    void forget(RegisterCalls* caller);
    void enrol(RegisterCalls* caller);

    void enqueue(const FlightPtr& flight, bool front);
    void pump(const QByteArray& host);
    void hand(const FlightPtr& flight);
    void answered(const FlightPtr& flight, const ServiceAnswer& answer);
    void drop(const FlightPtr& flight);
    void deliver(const Waiter& waiter, const ServiceAnswer& answer);
    // Stops the program when called off this object's thread.
    void assertOwnThread() const;

    ServiceAddresses m_addresses;
    RestTimeouts m_timeouts;
    int m_requestsPerHost;
    quint64 m_nextGeneration = 1;
    int m_callsMade = 0;
    QSet<RegisterCalls*> m_callers;
    QHash<QString, FlightPtr> m_flights; // by key: queued, running or waiting out a Retry-After
    QHash<QByteArray, HostLine> m_lines;
    AnswerCache m_kept;
    QElapsedTimer m_clock; // the kept answers' steady time
    QThreadPool m_pool;
};
