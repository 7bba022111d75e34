/*
 * Checks many numbers at once and reports each of them as one snapshot. check() puts a record into
 * m_pending for each number and queues its calls on the scheduler; every answer goes into that
 * record, and answered() counts it off. At zero the snapshot is built and emitted with checked().
 * m_done and m_total span the whole run, including numbers added while it is going.
 */
#include "watchlist/WatchChecker.h"

#include "registers/CallScheduler.h"
#include "watchlist/WatchCalls.h"

WatchChecker::WatchChecker(const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_addresses(settings)
    , m_timeouts(settings.requestTimeouts)
    , m_scheduler(new CallScheduler(settings.listCheckRequestsInFlight, this))
{
}

WatchChecker::~WatchChecker() = default;

int WatchChecker::maxInFlight() const
{
    return m_scheduler->maxInFlight();
}

void WatchChecker::check(const QList<WatchTarget>& targets)
{
    const bool wasRunning = isRunning();
    // The counters restart only with a new run: with 2 of 5 done, adding 3 more numbers continues
    // as 2 of 8.
    if (!wasRunning) {
        m_done = 0;
        m_total = 0;
    }
    const QList<RegisterCall> calls = WatchCalls::registerCalls();
    for (const WatchTarget& target : targets) {
        // A number still waiting for answers is neither queued twice nor counted again in m_total.
        if (m_pending.contains(target.id))
            continue;
        Pending& pending = m_pending[target.id];
        pending.number = target.number;
        // One taxpayer register call plus those of registerCalls(), so 1 + 4 = 5. It must equal
        // the number of jobs queued below, or the number would end too early or not at all.
        pending.waitingFor = 1 + int(calls.size());
        ++m_total;
        const qint64 id = target.id;
        const QString number = target.number;
        // Copied for the request jobs, so that they use nothing of this object while they run.
        const ServiceAddresses addresses = m_addresses;
        const RestTimeouts timeouts = m_timeouts;
        m_scheduler->add(
            [addresses, number, timeouts](const std::atomic<bool>* cancelled) {
                return ServiceCall::get(addresses.taxpayerRecord(number), timeouts, cancelled);
            },
            [this, id](const ServiceAnswer& answer) {
                // Looked up again by id, because cancel() may have removed the record since the
                // call was queued.
                if (auto pending = m_pending.find(id); pending != m_pending.end()) {
                    pending->tax = TaxRegisterClient::read(answer);
                    answered(id);
                }
            });
        for (const RegisterCall call : calls) {
            m_scheduler->add(
                [addresses, call, number, timeouts](const std::atomic<bool>* cancelled) {
                    return StateRegisterClient::get(addresses, call, number, timeouts, cancelled);
                },
                [this, id, call](const ServiceAnswer& answer) {
                    if (auto pending = m_pending.find(id); pending != m_pending.end()) {
                        pending->answers.append(StateRegisterClient::read(call, answer));
                        answered(id);
                    }
                });
        }
    }
    emit progressChanged(m_done, m_total);
    if (!wasRunning && isRunning())
        emit runningChanged(true);
}

// A number whose last answer has come is handed over and leaves the run; the run ends with the last one.
void WatchChecker::answered(qint64 id)
{
    Pending& pending = m_pending[id];
    if (--pending.waitingFor > 0)
        return;
    const Snapshot snapshot = WatchCalls::snapshotOf(pending.tax, pending.answers);
    // Removed before checked() is emitted, so a receiver may ask for the same number again without
    // being stopped by the duplicate test in check().
    m_pending.remove(id);
    ++m_done;
    const bool last = m_pending.isEmpty();
    emit checked(id, QDateTime::currentDateTime(), snapshot);
    // The receiver may have cancelled the run, which has then said so already, or begun a new one.
    if (!last && !isRunning())
        return;
    emit progressChanged(m_done, m_total);
    if (last && !isRunning())
        emit runningChanged(false);
}

void WatchChecker::cancel()
{
    if (!isRunning())
        return;
    m_scheduler->cancelAll();
    m_pending.clear();
    // The counters keep their values here, so the last progress tells how far the run came; the
    // next check() resets them.
    emit progressChanged(m_done, m_total);
    emit runningChanged(false);
}
