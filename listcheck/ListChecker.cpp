#include "listcheck/ListChecker.h"

#include "taxpayer/TaxpayerNumber.h"

#include <QMetaObject>
#include <QTimer>

ListChecker::ListChecker(const Bases& bases, int maxInFlight, QObject* parent)
    : QObject(parent)
    , m_bases(bases)
    , m_maxInFlight(std::max(1, maxInFlight))
{
    // Requests of a cancelled run may still be running; the pool keeps the limit across runs.
    m_pool.setMaxThreadCount(m_maxInFlight);
    m_pool.setExpiryTimeout(5000);
}

ListChecker::~ListChecker()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void ListChecker::setEntries(const QList<ListEntry>& entries)
{
    if (m_running)
        cancel();
    m_rows.clear();
    m_rows.reserve(entries.size());
    for (const ListEntry& entry : entries) {
        CheckRow row;
        row.number = entry.number;
        row.place = entry.place;
        if (!TaxpayerNumber::hasValidCheckDigit(entry.number))
            row.verdict = Verdict::InvalidNumber;
        m_rows.push_back(row);
    }
    m_checkedAt = QDateTime();
    emit rowsReset();
}

void ListChecker::start()
{
    if (m_running)
        return;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows[row].verdict == Verdict::Pending)
            queueRow(row);
    }
    m_running = true;
    emit runningChanged(true);
    pump();
}

void ListChecker::queueRow(int row)
{
    if (!m_rows[row].taxDone)
        m_queue.push_back({row, Service::Tax, 0});
    if (!m_rows[row].registerDone)
        m_queue.push_back({row, Service::StateRegister, 0});
}

void ListChecker::cancel()
{
    if (!m_running)
        return;
    ++m_generation;
    m_queue.clear();
    // Requests not yet started are dropped; those running end on their own and are not heard.
    m_pool.clear();
    m_inFlight = 0;
    m_waiting = 0;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows[row].verdict == Verdict::Pending) {
            m_rows[row].verdict = Verdict::NotChecked;
            emit rowChanged(row);
        }
    }
    finishRun();
}

void ListChecker::retryFailed()
{
    if (m_running)
        return;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        CheckRow& checkRow = m_rows[row];
        if (checkRow.verdict != Verdict::Error && checkRow.verdict != Verdict::NotChecked)
            continue;
        // A register that answered keeps its answer; only the failed one is asked again.
        if (!checkRow.taxError.isEmpty())
            checkRow.taxDone = false;
        if (!checkRow.registerError.isEmpty())
            checkRow.registerDone = false;
        checkRow.taxError.clear();
        checkRow.registerError.clear();
        checkRow.verdict = Verdict::Pending;
        emit rowChanged(row);
    }
    start();
}

void ListChecker::pump()
{
    // Twice as many as may run are handed to the pool, whose threads (maxInFlight of them) keep the
    // limit: a thread that finishes starts the next request at once, without waiting for this thread.
    while (m_inFlight < 2 * m_maxInFlight && !m_queue.empty()) {
        const Job job = m_queue.front();
        m_queue.pop_front();
        submit(job);
    }
    if (m_inFlight == 0 && m_waiting == 0 && m_queue.empty() && m_running)
        finishRun();
}

QString ListChecker::addressFor(const Job& job) const
{
    const QString& number = m_rows[job.row].number;
    if (job.service == Service::Tax)
        return m_bases.taxPortal + QStringLiteral("/grp/getData?unp=") + number;
    return m_bases.stateRegister + QStringLiteral("/api/v2/egr/getShortInfoByRegNum/") + number;
}

void ListChecker::submit(const Job& job)
{
    ++m_inFlight;
    const quint64 generation = m_generation;
    const QString address = addressFor(job);
    m_pool.start([this, job, generation, address] {
        const ServiceAnswer answer = ServiceCall::get(address);
        QMetaObject::invokeMethod(
            this, [this, job, generation, answer] { answered(job, generation, answer); }, Qt::QueuedConnection);
    });
}

void ListChecker::answered(const Job& job, quint64 generation, const ServiceAnswer& answer)
{
    if (generation != m_generation)
        return;
    --m_inFlight;
    if (!retryLater(job, answer)) {
        record(job, answer);
        finishRow(job.row);
    }
    pump();
}

bool ListChecker::retryLater(const Job& job, const ServiceAnswer& answer)
{
    if ((answer.status != 429 && answer.status != 503) || job.retries >= MaxRetries)
        return false;
    const int delayMs = ServiceCall::retryDelayMs(answer.retryAfter, MaxRetryDelayMs);
    if (delayMs < 0)
        return false;
    ++m_waiting;
    const quint64 generation = m_generation;
    Job again = job;
    ++again.retries;
    QTimer::singleShot(delayMs, this, [this, again, generation] {
        if (generation != m_generation)
            return;
        --m_waiting;
        // The wait over, the row goes before the rest of the queue.
        m_queue.push_front(again);
        pump();
    });
    return true;
}

void ListChecker::record(const Job& job, const ServiceAnswer& answer)
{
    CheckRow& row = m_rows[job.row];
    QString error;
    if (!answer.failure.isEmpty())
        error = answer.failure;
    else if (answer.status >= 500 || answer.status == 429)
        error = answer.statusText;
    if (job.service == Service::Tax) {
        row.taxDone = true;
        row.taxError = error.isEmpty() ? error : QStringLiteral("МНС: ") + error;
        if (error.isEmpty())
            row.tax = TaxpayerStatus::read(answer.status, QString::fromUtf8(answer.body));
        return;
    }
    row.registerDone = true;
    row.registerError.clear();
    if (!error.isEmpty()) {
        row.registerError = QStringLiteral("ЕГР: ") + error;
        return;
    }
    try {
        row.stateRegister = RegisterShortInfo::read(answer.status, answer.body);
    } catch (const std::exception& failure) {
        row.registerError = QStringLiteral("ЕГР: ") + QString::fromUtf8(failure.what());
    }
}

void ListChecker::finishRow(int row)
{
    CheckRow& checkRow = m_rows[row];
    if (!checkRow.taxDone || !checkRow.registerDone)
        return;
    if (!checkRow.taxError.isEmpty() || !checkRow.registerError.isEmpty())
        checkRow.verdict = Verdict::Error;
    else
        checkRow.verdict = Verdicts::of(TaxpayerStatus::of(checkRow.tax), checkRow.stateRegister.found,
                                        checkRow.stateRegister.statusCode);
    emit rowChanged(row);
}

void ListChecker::finishRun()
{
    m_running = false;
    m_checkedAt = QDateTime::currentDateTime();
    emit runningChanged(false);
}
