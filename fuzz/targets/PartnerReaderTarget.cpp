/*
 * Runs arbitrary bytes through the readers of the state and tax registers and on into everything a
 * dossier makes of them. The first byte chooses the reader, the second the HTTP status, and the
 * rest is the body. Both branches end in Dossier::take, so the date checks, signs and texts after
 * them run on a dossier filled by either register. The texts are discarded, since making them is
 * the test.
 */
#include "fuzz/targets/FuzzTargets.h"

#include "registers/Dossier.h"
#include "registers/DossierSigns.h"
#include "registers/DossierTexts.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"

#include <QTimeZone>

#include <iterator>

namespace
{
// The statuses a register answers with, and some it should not.
const int statuses[] = {200, 204, 400, 404, 429, 500, 503, 301, 0};
// Holds only while Events is the last RegisterCall and the values run from 0 without gaps; a call
// added after it would not be reached.
constexpr int callCount = int(RegisterCall::Events) + 1;

void checkDates(const Dossier& dossier)
{
    // A date read from a stamp is a real day or none at all.
    for (const EntityName& name : dossier.names)
        FUZZ_CHECK(name.from.isNull() || name.from.isValid());
    for (const RegisterEvent& event : dossier.events)
        FUZZ_CHECK(event.date.isNull() || event.date.isValid());
    FUZZ_CHECK(dossier.card.registered.isNull() || dossier.card.registered.isValid());
}
} // namespace

namespace FuzzTargets
{
void partnerReader(const std::uint8_t* data, std::size_t size)
{
    // Two bytes are spent on the choices below; with exactly two the body is empty.
    if (size < 2)
        return;
    ServiceAnswer answer;
    answer.address = QStringLiteral("https://register.invalid/call/191000015");
    answer.status = statuses[data[1] % std::size(statuses)];
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(answer.status);
    if (answer.status == 0)
        answer.failure = QStringLiteral("no answer");
    answer.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")});
    answer.body = QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    answer.answeredAt = QDateTime::fromSecsSinceEpoch(1765900000, QTimeZone::utc());

    Dossier dossier = Dossier::waitingFor(QStringLiteral("191000015"));
    // One value more than there are calls: the extra one, callCount, means the tax register. A
    // byte of callCount + 1 wraps round to call 0.
    const int which = data[0] % (callCount + 1);
    if (which == callCount) {
        const TaxAnswer tax = TaxRegisterClient::read(answer);
        dossier.take(tax);
        // The tax values come as a full set of ten or not at all.
        FUZZ_CHECK(dossier.taxValues.isEmpty() || dossier.taxValues.size() == 10);
    } else {
        const RegisterAnswer read = StateRegisterClient::read(RegisterCall(which), answer);
        // An answer is read, or it says why not; never both.
        FUZZ_CHECK(read.ok() || read.rows.isEmpty());
        // With no rows the size is 0, so the index must then be negative to pass.
        FUZZ_CHECK(read.currentIndex < read.rows.size());
        dossier.take(read);
    }
    checkDates(dossier);
    // A fixed day instead of today's, so that an input gives the same signs on every run.
    const QList<DossierSign> signs = DossierSigns::of(dossier, QDate(2026, 12, 17), DossierThresholds());
    for (const DossierSign& sign : signs)
        FUZZ_CHECK(!sign.text.isEmpty());
    // The words the dossier's window and report make of it.
    for (SectionKind kind : Dossiers::kinds())
        (void)DossierTexts::stateText(dossier.section(kind));
    (void)DossierTexts::cardFields(dossier.card);
    (void)DossierTexts::taxFields(dossier);
    for (const EntityAddress& address : dossier.addresses)
        (void)DossierTexts::contactFields(address);
    for (const EntityActivity& activity : dossier.activities)
        (void)DossierTexts::activityText(activity);
}
} // namespace FuzzTargets
