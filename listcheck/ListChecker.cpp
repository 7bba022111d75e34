/*
 * Checks each listed number with two background register calls and turns the pair of answers into
 * one verdict. setEntries() builds the rows, start() queues the pending ones, and each answer
 * comes back to its row by index through recordTax() or recordRegister(). finishRow() waits for
 * both halves, while the idle signal of the shared calls object ends the whole run. The look-up in
 * the copy of barred suppliers runs beside this under its own flag, so it may finish after the run
 * has ended.
 */
#include "listcheck/ListChecker.h"

#include "registers/PartnerReader.h"
#include "registers/RegisterCalls.h"
#include "registers/RegisterShortInfo.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxpayerNumber.h"
#include "registers/TaxRegisterClient.h"
#include "storage/BarredCopy.h"

ListChecker::ListChecker(const Settings& settings, QObject* parent, std::shared_ptr<RegisterService> registers,
                         BarredCopy* barredCopy)
    : QObject(parent)
    , m_calls(new RegisterCalls(registers ? std::move(registers) : std::make_shared<RegisterService>(settings),
                                RequestPriority::Background, this))
    , m_barredCopy(barredCopy)
{
    // The run ends when the calls go idle, not by counting rows. The m_running test ignores an
    // idle signal that comes outside a run.
    connect(m_calls, &RegisterCalls::idle, this, [this] {
        if (m_running)
            finishRun();
    });
    if (m_barredCopy)
        connect(m_barredCopy, &BarredCopy::ready, this, &ListChecker::lookUpBarred);
}

ListChecker::~ListChecker() = default;

int ListChecker::maxInFlight() const
{
    return m_calls->requestsPerHost();
}

void ListChecker::setEntries(const QList<ListEntry>& entries, const QStringList& columns)
{
    // Callbacks hold a row index, not a number, so the old calls are cancelled before the rows are
    // replaced. A late answer would otherwise land on another number's row.
    if (m_running)
        cancel();
    m_columns = columns;
    m_rows.clear();
    m_rows.reserve(entries.size());
    for (const ListEntry& entry : entries) {
        CheckRow row;
        row.number = entry.number;
        row.place = entry.place;
        row.cells = entry.cells;
        row.partner.number = entry.number;
        // start() queues nothing but Pending rows, so a number marked here costs no request and
        // keeps this verdict through retries.
        if (!TaxpayerNumber::hasValidCheckDigit(entry.number))
            row.verdict = Verdict::InvalidNumber;
        m_rows.push_back(row);
    }
    // A null time marks a list for which no run has ended yet.
    m_checkedAt = QDateTime();
    emit rowsReset();
}

void ListChecker::start()
{
    if (m_running)
        return;
    m_running = true;
    emit runningChanged(true);
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows[row].verdict == Verdict::Pending)
            queueRow(row);
    }
    // The copy is not waited for: a database slow to answer must not hold the registers' verdicts back.
    // Its column fills in when it comes, during the run or after it.
    if (m_barredCopy) {
        // Raised before the request, so that a ready signal sent from within request() is accepted
        // and not dropped by lookUpBarred().
        m_awaitingCopy = true;
        m_barredCopy->request();
    }
    // With nothing queued, as in a list of invalid numbers alone, the run is closed here instead
    // of waiting for an idle signal.
    if (m_calls->isIdle())
        finishRun();
}

void ListChecker::lookUpBarred()
{
    // The copy can become ready without this object having asked for it; such a signal leaves the
    // rows alone.
    if (!m_awaitingCopy)
        return;
    // Lowered before the signals below, so a slot that calls barredLookedUp() already gets true.
    m_awaitingCopy = false;
    // Read once for the whole list: a lookup in memory per number.
    const BarredSupplierIndex& index = m_barredCopy->index();
    // An empty copy proves nothing about a number, so its rows are marked unchecked and not left
    // to look like "not found".
    const bool unchecked = index.copy().isEmpty();
    for (int row = 0; row < int(m_rows.size()); ++row) {
        CheckRow& checkRow = m_rows[row];
        if (checkRow.verdict == Verdict::InvalidNumber)
            continue;
        checkRow.procurementLooked = true;
        checkRow.procurementUnchecked = unchecked;
        checkRow.barredRows = index.lookUp(checkRow.number);
        emit rowChanged(row);
    }
    emit barredReady();
}

void ListChecker::queueRow(int row)
{
    const QString number = m_rows[row].number;
    const auto anew = RegisterCalls::Freshness::AskAnew;
    // After a retry one half may already be done; its flag keeps that register from being asked
    // again.
    if (!m_rows[row].taxDone)
        m_calls->taxpayerRecord(
            number, [this, row](const ServiceAnswer& answer) { recordTax(row, answer); }, anew);
    if (!m_rows[row].registerDone) {
        m_calls->registerCall(
            RegisterCall::ShortInfo, number, [this, row](const ServiceAnswer& answer) { recordRegister(row, answer); },
            anew);
    }
}

void ListChecker::cancel()
{
    if (!m_running)
        return;
    // Calls stop first, then the rows still pending are marked. A half that was answered keeps its
    // done flag, so a later retry asks just for the other half.
    m_calls->cancelAll();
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
        checkRow.partner.failures.clear();
        checkRow.verdict = Verdict::Pending;
        emit rowChanged(row);
    }
    start();
}

void ListChecker::recordTax(int row, const ServiceAnswer& answer)
{
    CheckRow& checkRow = m_rows[row];
    const TaxAnswer tax = TaxRegisterClient::read(answer);
    // Set on failure too: "done" means answered or failed, and finishRow() would otherwise never
    // settle the row.
    checkRow.taxDone = true;
    checkRow.taxError = tax.ok() ? QString() : QStringLiteral("МНС: ") + tax.error;
    // take() must run before the copy below, which reads the tax record out of the partner.
    PartnerReader::take(checkRow.partner, tax);
    if (tax.ok())
        checkRow.tax = checkRow.partner.taxRecord;
    finishRow(row);
}

void ListChecker::recordRegister(int row, const ServiceAnswer& answer)
{
    CheckRow& checkRow = m_rows[row];
    const RegisterAnswer registered = StateRegisterClient::read(RegisterCall::ShortInfo, answer);
    checkRow.registerDone = true;
    checkRow.registerError = registered.ok() ? QString() : QStringLiteral("ЕГР: ") + registered.error;
    // The short info is derived from the partner, so the answer has to be merged into it first.
    PartnerReader::take(checkRow.partner, registered);
    if (registered.ok())
        checkRow.stateRegister = RegisterShortInfo::of(checkRow.partner);
    finishRow(row);
}

void ListChecker::finishRow(int row)
{
    CheckRow& checkRow = m_rows[row];
    // Both record methods call this, in whichever order the answers come; the first call returns
    // here and the second sets the verdict.
    if (!checkRow.taxDone || !checkRow.registerDone)
        return;
    // One failed register is enough for Error, even if the other answered.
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
    // Stamped before the signal so that a slot can read checkedAt(). A cancelled run is stamped as
    // well.
    m_checkedAt = QDateTime::currentDateTime();
    emit runningChanged(false);
}
