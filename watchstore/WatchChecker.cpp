#include "watchstore/WatchChecker.h"

#include "registers/PartnerReader.h"
#include "registers/RegisterCalls.h"
#include "storage/BarredCopy.h"
#include "watchstore/WatchCalls.h"

#include <algorithm>
#include <utility>

WatchChecker::WatchChecker(const Settings& settings, QObject* parent, std::shared_ptr<RegisterService> registers,
                           BarredCopy* barredCopy)
    : QObject(parent)
    , m_calls(new RegisterCalls(registers ? std::move(registers) : std::make_shared<RegisterService>(settings),
                                RequestPriority::Background, this))
    , m_barredCopy(barredCopy)
{
    if (m_barredCopy)
        connect(m_barredCopy, &BarredCopy::ready, this, &WatchChecker::copyReady);
}

WatchChecker::~WatchChecker() = default;

int WatchChecker::maxInFlight() const
{
    return m_calls->requestsPerHost();
}

int WatchChecker::waitingForCopy() const
{
    return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                             [](const Pending& pending) { return pending.waitingFor == 0; }));
}

void WatchChecker::check(const QList<WatchTarget>& targets)
{
    const bool wasRunning = isRunning();
    if (!wasRunning) {
        m_done = 0;
        m_total = 0;
        m_copyAtHand = false;
    }
    const QList<RegisterCall> calls = WatchCalls::registerCalls();
    for (const WatchTarget& target : targets) {
        if (m_pending.contains(target.id))
            continue;
        Pending& pending = m_pending[target.id];
        pending.partner.number = target.number;
        pending.waitingFor = WatchCalls::callsPerNumber();
        ++m_total;
        const qint64 id = target.id;
        // A check is asked for: the registers are asked anew, and the answers kept for a dossier.
        const auto anew = RegisterCalls::Freshness::AskAnew;
        m_calls->taxpayerRecord(
            target.number,
            [this, id](const ServiceAnswer& answer) {
                if (auto pending = m_pending.find(id); pending != m_pending.end()) {
                    PartnerReader::take(pending->partner, TaxRegisterClient::read(answer));
                    answered(id);
                }
            },
            anew);
        for (const RegisterCall call : calls) {
            m_calls->registerCall(
                call, target.number,
                [this, id, call](const ServiceAnswer& answer) {
                    if (auto pending = m_pending.find(id); pending != m_pending.end()) {
                        PartnerReader::take(pending->partner, StateRegisterClient::read(call, answer));
                        answered(id);
                    }
                },
                anew);
        }
        m_calls->licences(
            target.number,
            [this, id](const ServiceAnswer& answer) {
                if (auto pending = m_pending.find(id); pending != m_pending.end()) {
                    pending->licences =
                        LicenceReader::read(m_calls->service().addresses(), pending->partner.number, answer);
                    answered(id);
                }
            },
            anew);
    }
    emit progressChanged(m_done, m_total);
    if (!wasRunning && isRunning()) {
        emit runningChanged(true);
        // Once a run: its numbers are looked up in memory.
        if (m_barredCopy)
            m_barredCopy->request();
    }
}

// A number whose last answer has come is handed over and leaves the run (once the copy of the register of
// barred suppliers is at hand); the run ends with the last one.
void WatchChecker::answered(qint64 id)
{
    Pending& pending = m_pending[id];
    if (--pending.waitingFor > 0)
        return;
    if (m_barredCopy && !m_copyAtHand)
        return; // copyReady() hands it over
    handOver(id);
}

void WatchChecker::copyReady()
{
    // The copy another feature asked for will do as well: it is the program's one copy.
    if (!isRunning() || m_copyAtHand)
        return;
    m_copyAtHand = true;
    QList<qint64> complete;
    for (auto pending = m_pending.cbegin(); pending != m_pending.cend(); ++pending) {
        if (pending->waitingFor == 0)
            complete.append(pending.key());
    }
    // A receiver may cancel the run meanwhile.
    for (const qint64 id : complete) {
        if (m_pending.contains(id))
            handOver(id);
    }
}

Snapshot WatchChecker::snapshotOf(const Pending& pending, bool withBarring) const
{
    Snapshot snapshot = WatchCalls::snapshotOf(pending.partner);
    WatchCalls::takeLicences(snapshot, pending.licences);
    if (m_barredCopy && withBarring)
        WatchCalls::takeBarring(snapshot, m_barredCopy->index(), pending.partner.number);
    return snapshot;
}

void WatchChecker::handOver(qint64 id)
{
    const Pending pending = m_pending.take(id);
    const Snapshot snapshot = snapshotOf(pending, true);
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

// The numbers whose every answer has come are handed over still, their barring not known: an answered
// check is always stored, whether the copy of the register of barred suppliers came or not.
void WatchChecker::cancel()
{
    if (!isRunning())
        return;
    m_calls->cancelAll();
    QList<std::pair<qint64, Pending>> complete;
    for (auto pending = m_pending.cbegin(); pending != m_pending.cend(); ++pending) {
        if (pending->waitingFor == 0)
            complete.append({pending.key(), pending.value()});
    }
    m_pending.clear();
    m_done += int(complete.size());
    for (const auto& [id, pending] : std::as_const(complete))
        emit checked(id, QDateTime::currentDateTime(), snapshotOf(pending, false));
    // A receiver may have begun a new run, which has then said so.
    if (isRunning())
        return;
    emit progressChanged(m_done, m_total);
    emit runningChanged(false);
}
