/*
 * Turns the registers' answers into a Snapshot, and a snapshot into a tax status and a verdict.
 * snapshotOf() fills in the main facts; takeBarring() and takeLicences() then add theirs to the
 * same snapshot, setting a "known" flag when their source was at hand. Nothing is kept between
 * calls.
 */
#include "watchstore/WatchCalls.h"

#include "registers/PartnerReader.h"
#include "registers/ShownTime.h"

#include <algorithm>

namespace
{
// 5 March 2024 gives "2024-03-05"; an invalid date gives an empty string.
QString isoDay(const QDate& day)
{
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

void fillEvents(const Partner& partner, Snapshot& snapshot)
{
    QList<RegisterEvent> events = partner.events;
    // Ordered by id, so the result does not depend on the order of the answer. The ids and names
    // are appended in step: the same index means the same event.
    std::sort(events.begin(), events.end(), [](const RegisterEvent& a, const RegisterEvent& b) { return a.id < b.id; });
    for (const RegisterEvent& event : events) {
        snapshot.eventIds.append(event.id);
        snapshot.eventNames.append(ShownTime::day(event.date) + QLatin1Char(' ') + event.name);
    }
}
} // namespace

namespace WatchCalls
{
QList<RegisterCall> registerCalls()
{
    return {RegisterCall::ShortInfo, RegisterCall::BaseInfo, RegisterCall::Address, RegisterCall::Activity,
            RegisterCall::Events};
}

int callsPerNumber()
{
    // 1 + 5 + 1 = 7. WatchChecker counts a number's answers down from this, so it must equal the
    // calls sent there: too high and the number is never done, too low and it is handed over
    // early.
    return 1 + int(registerCalls().size()) + 1;
}

Snapshot snapshotOf(const Partner& partner)
{
    Snapshot snapshot;
    // When the record was not received, the tax fields keep their defaults.
    if (partner.isReceived(PartnerPart::TaxRecord)) {
        const TaxRecord& tax = partner.taxRecord;
        snapshot.taxFound = tax.found;
        snapshot.taxStatusCode = tax.statusCode;
        snapshot.taxStatusText = tax.statusText;
        snapshot.taxName = tax.shortName;
        snapshot.taxAddress = partner.taxValue(QStringLiteral("VPADRES"));
        snapshot.taxStatusChanged = tax.statusChanged;
    }
    const EntityCard& card = partner.card;
    snapshot.registerFound = card.found;
    if (card.found) {
        snapshot.stateCode = card.stateCode;
        snapshot.stateText = card.stateText;
        snapshot.registered = isoDay(card.registered);
        snapshot.excluded = isoDay(card.excluded);
        snapshot.liquidationDecision = card.liquidationDecision;
        snapshot.name = partner.currentName();
    }
    if (!partner.addresses.isEmpty())
        snapshot.address = partner.addresses.first().text;
    if (!partner.activities.isEmpty()) {
        snapshot.activityCode = partner.activities.first().code;
        snapshot.activityName = partner.activities.first().name;
    }
    fillEvents(partner, snapshot);
    // Empty when nothing failed; two failures are joined as "a; b".
    snapshot.failure = partner.failures.join(QStringLiteral("; "));
    return snapshot;
}

Snapshot snapshotOf(const TaxAnswer& tax, const QList<RegisterAnswer>& answers)
{
    return snapshotOf(PartnerReader::read(QString(), tax, answers));
}

void takeBarring(Snapshot& snapshot, const BarredSupplierIndex& index, const QString& number)
{
    // Leaves barringKnown unset, so that "not known" is not mistaken for "not barred".
    if (index.copy().isEmpty())
        return;
    snapshot.barringKnown = true;
    // Still barred first, then the latest barring that ended.
    const QList<BarredSupplier> rows = index.lookUp(number);
    // The copy was there and does not name the number: the barring is known, with no dates or
    // grounds.
    if (rows.isEmpty())
        return;
    const BarredSupplier& latest = rows.first();
    snapshot.barred = latest.barred;
    if (latest.barred) {
        snapshot.barredSince = isoDay(latest.added);
        snapshot.barredGrounds = latest.inclusionGrounds.simplified();
    } else {
        snapshot.releasedOn = isoDay(latest.removed);
        snapshot.releaseGrounds = latest.removalGrounds.simplified();
    }
}

void takeLicences(Snapshot& snapshot, const LicenceAnswer& answer)
{
    if (!answer.ok())
        return;
    // Set for an answer without licences as well, which tells "none" from "not known".
    snapshot.licencesKnown = true;
    QList<Licence> licences = answer.licences;
    std::sort(licences.begin(), licences.end(), [](const Licence& a, const Licence& b) { return a.id < b.id; });
    for (const Licence& licence : licences) {
        // A licence without an id is known by its number.
        snapshot.licenceIds.append(licence.id.isEmpty() ? licence.number : licence.id);
        // The number, a tab, then the activity's code and name; it sits at the same index as its
        // id in licenceIds.
        snapshot.licences.append(licence.number + QLatin1Char('\t') + licence.activityCode + QLatin1Char(' ')
                                 + licence.activityName);
    }
}

TaxStatus taxStatusOf(const Snapshot& snapshot)
{
    if (!snapshot.taxFound)
        return TaxStatus::NotFound;
    // Only these three fields are carried over; the rest of the record keeps its defaults.
    TaxRecord record;
    record.found = true;
    record.statusCode = snapshot.taxStatusCode;
    record.statusText = snapshot.taxStatusText;
    return TaxpayerStatus::of(record);
}

Verdict verdictOf(const Snapshot& snapshot)
{
    // A number missing from the state register is judged with an empty state code.
    return Verdicts::of(taxStatusOf(snapshot), snapshot.registerFound,
                        snapshot.registerFound ? snapshot.stateCode : QString());
}
} // namespace WatchCalls
