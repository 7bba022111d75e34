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
    if (!wasRunning) {
        m_done = 0;
        m_total = 0;
    }
    const QList<RegisterCall> calls = WatchCalls::registerCalls();
    for (const WatchTarget& target : targets) {
        if (m_pending.contains(target.id))
            continue;
        Pending& pending = m_pending[target.id];
        pending.number = target.number;
        pending.waitingFor = 1 + int(calls.size());
        ++m_total;
        const qint64 id = target.id;
        const QString number = target.number;
        const ServiceAddresses addresses = m_addresses;
        const RestTimeouts timeouts = m_timeouts;
        m_scheduler->add(
            [addresses, number, timeouts](const std::atomic<bool>* cancelled) {
                return ServiceCall::get(addresses.taxpayerRecord(number), timeouts, cancelled);
            },
            [this, id](const ServiceAnswer& answer) {
                m_pending[id].tax = TaxRegisterClient::read(answer);
                answered(id);
            });
        for (const RegisterCall call : calls) {
            m_scheduler->add(
                [addresses, call, number, timeouts](const std::atomic<bool>* cancelled) {
                    return StateRegisterClient::get(addresses, call, number, timeouts, cancelled);
                },
                [this, id, call](const ServiceAnswer& answer) {
                    m_pending[id].answers.append(StateRegisterClient::read(call, answer));
                    answered(id);
                });
        }
    }
    emit progressChanged(m_done, m_total);
    if (!wasRunning && isRunning())
        emit runningChanged(true);
}

void WatchChecker::answered(qint64 id)
{
    Pending& pending = m_pending[id];
    if (--pending.waitingFor > 0)
        return;
    const Snapshot snapshot = WatchCalls::snapshotOf(pending.tax, pending.answers);
    m_pending.remove(id);
    ++m_done;
    emit checked(id, QDateTime::currentDateTime(), snapshot);
    emit progressChanged(m_done, m_total);
    if (m_pending.isEmpty())
        emit runningChanged(false);
}

void WatchChecker::cancel()
{
    if (!isRunning())
        return;
    m_scheduler->cancelAll();
    m_pending.clear();
    emit progressChanged(m_done, m_total);
    emit runningChanged(false);
}
