#include "dossier/DossierLoader.h"

#include "registers/EntityRecords.h"
#include "registers/LicenceAnswer.h"
#include "registers/RegisterCalls.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"

DossierLoader::DossierLoader(const Settings& settings, const QString& number, QObject* parent,
                             std::shared_ptr<RegisterService> registers)
    : QObject(parent)
    , m_calls(new RegisterCalls(registers ? std::move(registers) : std::make_shared<RegisterService>(settings),
                                RequestPriority::Foreground, this))
    , m_dossier(Dossier::waitingFor(number))
{
    connect(m_calls, &RegisterCalls::idle, this, [this] {
        if (m_running)
            finish();
    });
}

DossierLoader::~DossierLoader()
{
    // Nothing answered from here on reaches the dossier, which goes with this object.
    m_calls->cancelAll();
}

void DossierLoader::start()
{
    if (m_running)
        m_calls->cancelAll();
    m_dossier = Dossier::waitingFor(m_dossier.number);
    m_running = true;
    // "Обновить" and a load after one cut off want the registers' word of now.
    const auto freshness = m_loadedOnce ? RegisterCalls::Freshness::AskAnew : RegisterCalls::Freshness::KeptWillDo;
    m_loadedOnce = true;
    const QString number = m_dossier.number;
    // The calls go in the order the window shows their sections; the tax register's record, which the
    // signs need as much as the card, second.
    const QList<RegisterCall> calls = EntityRecords::dossierCalls();
    for (int i = 0; i < calls.size(); ++i) {
        const RegisterCall call = calls.at(i);
        m_calls->registerCall(
            call, number,
            [this, call](const ServiceAnswer& answer) {
                emit sectionChanged(m_dossier.take(StateRegisterClient::read(call, answer)));
            },
            freshness);
        if (i == 0) {
            m_calls->taxpayerRecord(
                number,
                [this](const ServiceAnswer& answer) {
                    emit sectionChanged(m_dossier.take(TaxRegisterClient::read(answer)));
                },
                freshness);
        }
    }
    m_calls->licences(
        number,
        [this, number](const ServiceAnswer& answer) {
            emit sectionChanged(m_dossier.take(LicenceReader::read(m_calls->service().addresses(), number, answer)));
        },
        freshness);
}

int DossierLoader::callCount()
{
    // The state register's calls, the tax register's record and the licences.
    return int(EntityRecords::dossierCalls().size()) + 2;
}

void DossierLoader::cancel()
{
    if (!m_running)
        return;
    m_calls->cancelAll();
    finish();
}

void DossierLoader::finish()
{
    m_running = false;
    emit finished();
}
