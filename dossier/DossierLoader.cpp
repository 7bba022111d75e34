#include "dossier/DossierLoader.h"

#include "registers/CallScheduler.h"
#include "registers/EntityRecords.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"

DossierLoader::DossierLoader(const Settings& settings, const QString& number, QObject* parent)
    : QObject(parent)
    , m_addresses(settings)
    , m_timeouts(settings.requestTimeouts)
    , m_scheduler(new CallScheduler(settings.listCheckRequestsInFlight, this))
    , m_dossier(Dossier::waitingFor(number))
{
    connect(m_scheduler, &CallScheduler::idle, this, [this] {
        if (m_running)
            finish();
    });
}

DossierLoader::~DossierLoader()
{
    // Nothing answered from here on reaches the dossier, which goes with this object.
    m_scheduler->cancelAll();
}

void DossierLoader::start()
{
    if (m_running)
        m_scheduler->cancelAll();
    m_dossier = Dossier::waitingFor(m_dossier.number);
    m_running = true;
    const QString number = m_dossier.number;
    const ServiceAddresses addresses = m_addresses;
    const RestTimeouts timeouts = m_timeouts;
    // The calls go in the order the window shows their sections; the tax register's record, which the
    // signs need as much as the card, second.
    const QList<RegisterCall> calls = EntityRecords::dossierCalls();
    for (int i = 0; i < calls.size(); ++i) {
        const RegisterCall call = calls.at(i);
        m_scheduler->add(
            [addresses, call, number, timeouts](const std::atomic<bool>* cancelled) {
                return StateRegisterClient::get(addresses, call, number, timeouts, cancelled);
            },
            [this, call](const ServiceAnswer& answer) {
                emit sectionChanged(m_dossier.take(StateRegisterClient::read(call, answer)));
            });
        if (i == 0) {
            m_scheduler->add(
                [addresses, number, timeouts](const std::atomic<bool>* cancelled) {
                    return ServiceCall::get(addresses.taxpayerRecord(number), timeouts, cancelled);
                },
                [this](const ServiceAnswer& answer) {
                    emit sectionChanged(m_dossier.take(TaxRegisterClient::read(answer)));
                });
        }
    }
}

void DossierLoader::cancel()
{
    if (!m_running)
        return;
    m_scheduler->cancelAll();
    finish();
}

void DossierLoader::finish()
{
    m_running = false;
    emit finished();
}
