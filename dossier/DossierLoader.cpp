#include "dossier/DossierLoader.h"

#include "registers/BarredSupplierDownload.h"
#include "registers/EntityRecords.h"
#include "registers/LicenceAnswer.h"
#include "registers/RegisterCalls.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"
#include "storage/BarredCopy.h"

DossierLoader::DossierLoader(const Settings& settings, const QString& number, QObject* parent,
                             std::shared_ptr<RegisterService> registers, BarredCopy* barredCopy)
    : QObject(parent)
    , m_calls(new RegisterCalls(registers ? std::move(registers) : std::make_shared<RegisterService>(settings),
                                RequestPriority::Foreground, this))
    , m_barredCopy(barredCopy)
    , m_dossier(Dossier::waitingFor(number, barredCopy != nullptr))
{
    connect(m_calls, &RegisterCalls::idle, this, &DossierLoader::finishWhenAllAnswered);
    if (m_barredCopy)
        connect(m_barredCopy, &BarredCopy::ready, this, &DossierLoader::takeBarredCopy);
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
    m_dossier = Dossier::waitingFor(m_dossier.number, m_barredCopy != nullptr);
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
    if (m_barredCopy) {
        m_awaitingCopy = true;
        // "Обновить" takes the copy anew; a first load takes the one kept, up to a day old.
        m_barredCopy->request(freshness == RegisterCalls::Freshness::AskAnew);
    }
}

void DossierLoader::takeBarredCopy()
{
    if (!m_running || !m_awaitingCopy)
        return;
    m_awaitingCopy = false;
    BarredCopyAnswer answer;
    const BarredSupplierIndex& index = m_barredCopy->index();
    answer.takenAt = index.copy().takenAt;
    answer.rows = index.lookUp(m_dossier.number);
    answer.address = m_calls->service().addresses().barredSuppliersPage(0, BarredSupplierDownload::PageSize);
    answer.problem = m_barredCopy->problem();
    emit sectionChanged(m_dossier.take(answer));
    finishWhenAllAnswered();
}

void DossierLoader::finishWhenAllAnswered()
{
    if (m_running && !m_awaitingCopy && m_calls->isIdle())
        finish();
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
    m_awaitingCopy = false;
    finish();
}

void DossierLoader::finish()
{
    m_running = false;
    emit finished();
}
