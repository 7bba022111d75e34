/*
 * Turns each kind of register question into an address and a blocking job, and hands both to the
 * shared service. The address doubles as the key by which the service merges equal requests and
 * finds kept answers. Answers come back through the service, which runs `done` only while this
 * caller is enrolled and its generation is unchanged.
 */
#include "registers/RegisterCalls.h"

#include "registers/StateRegisterClient.h"

RegisterCalls::RegisterCalls(std::shared_ptr<RegisterService> service, RequestPriority priority, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_priority(priority)
{
    m_service->enrol(this);
}

RegisterCalls::~RegisterCalls()
{
    // Forgetting first takes this caller's waiters off the flights; leaving m_callers then makes
    // deliver() pass over an answer already being handed round.
    m_service->forget(this);
    m_service->m_callers.remove(this);
}

void RegisterCalls::taxpayerRecord(const QString& number, Done done, Freshness freshness)
{
    get(m_service->addresses().taxpayerRecord(number), std::move(done), freshness);
}

void RegisterCalls::registerCall(RegisterCall call, const QString& number, Done done, Freshness freshness)
{
    // Copied, because the job runs on a worker thread and must not reach into the service from
    // there.
    const ServiceAddresses addresses = m_service->addresses();
    const RestTimeouts timeouts = m_service->timeouts();
    m_service->ask(
        this, addresses.registerCall(call, number),
        [addresses, call, number, timeouts](const std::atomic<bool>* cancelled) {
            return StateRegisterClient::get(addresses, call, number, timeouts, cancelled);
        },
        std::move(done), freshness == Freshness::AskAnew);
}

void RegisterCalls::journalDay(const QDate& day, Done done, Freshness freshness)
{
    get(m_service->addresses().journalOfPeriod(day, day), std::move(done), freshness);
}

void RegisterCalls::licences(const QString& number, Done done, Freshness freshness)
{
    get(m_service->addresses().licences(number), std::move(done), freshness);
}

void RegisterCalls::barredSuppliersPage(int page, int size, Done done, Freshness freshness)
{
    get(m_service->addresses().barredSuppliersPage(page, size), std::move(done), freshness);
}

void RegisterCalls::get(const QString& address, Done done, Freshness freshness)
{
    const RestTimeouts timeouts = m_service->timeouts();
    m_service->ask(
        this, address,
        [address, timeouts](const std::atomic<bool>* cancelled) {
            return ServiceCall::get(address, timeouts, cancelled);
        },
        std::move(done), freshness == Freshness::AskAnew);
}

void RegisterCalls::cancelAll()
{
    // The service also gives a new generation and zeroes m_pending, so idle() is not emitted for
    // cancelled calls.
    m_service->forget(this);
}
