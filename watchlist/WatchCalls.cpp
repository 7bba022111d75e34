/*
 * Turns the answers of one check into a Snapshot, and a Snapshot into a verdict. registerCalls()
 * says which state register calls a check makes, and snapshotOf() passes each successful answer to
 * readAnswer(), which fills the fields that call supplies. A failed answer leaves its fields at
 * their defaults and adds its error to the failure text instead. The functions share no state, so
 * the verdict depends on nothing but the snapshot given.
 */
#include "watchlist/WatchCalls.h"

#include "registers/EntityRecords.h"
#include "registers/MinskDay.h"
#include "registers/RegisterShortInfo.h"
#include "registers/RegisterStates.h"
#include "registers/ShownTime.h"

#include <algorithm>

namespace
{
void readShortInfo(const RegisterAnswer& answer, Snapshot& snapshot)
{
    // Both conditions count: current() is dereferenced below, and a number with nothing registered
    // keeps the defaults in the remaining card fields.
    snapshot.registerFound = !answer.nothingRegistered && answer.current() != nullptr;
    if (!snapshot.registerFound)
        return;
    const RegisterInfo info = RegisterShortInfo::fromRow(*answer.current());
    snapshot.stateCode = info.statusCode.trimmed();
    // The text that came with the answer wins; the one looked up by the trimmed code is used only
    // when none came.
    snapshot.stateText = info.statusText.isEmpty() ? RegisterStates::textOf(snapshot.stateCode) : info.statusText;
    snapshot.registered = MinskDay::isoText(info.from);
    snapshot.excluded = MinskDay::isoText(info.to);
    const RegisterRow& row = *answer.current();
    snapshot.name = !info.name.isEmpty() ? info.name : row.text(QStringLiteral("vfio"));
}

void readEvents(const RegisterAnswer& answer, Snapshot& snapshot)
{
    QList<RegisterEvent> events = EntityRecords::events(answer);
    // Sorted by id, so that the order in which the events arrived does not matter. Ids and names
    // are then appended in one pass: the same index means the same event in both lists.
    std::sort(events.begin(), events.end(), [](const RegisterEvent& a, const RegisterEvent& b) { return a.id < b.id; });
    for (const RegisterEvent& event : events) {
        snapshot.eventIds.append(event.id);
        snapshot.eventNames.append(ShownTime::day(event.date) + QLatin1Char(' ') + event.name);
    }
}

void readAnswer(const RegisterAnswer& answer, Snapshot& snapshot)
{
    switch (answer.call) {
    case RegisterCall::ShortInfo:
        readShortInfo(answer, snapshot);
        break;
    case RegisterCall::Address: {
        const QList<EntityAddress> addresses = EntityRecords::addresses(answer);
        if (!addresses.isEmpty())
            snapshot.address = addresses.first().text;
        break;
    }
    case RegisterCall::Activity: {
        const QList<EntityActivity> activities = EntityRecords::activities(answer);
        if (!activities.isEmpty()) {
            snapshot.activityCode = activities.first().code;
            snapshot.activityName = activities.first().name;
        }
        break;
    }
    case RegisterCall::Events:
        readEvents(answer, snapshot);
        break;
    // An answer without a case is dropped, so a call added to registerCalls() needs a case here as
    // well.
    default:
        break;
    }
}
} // namespace

namespace WatchCalls
{
QList<RegisterCall> registerCalls()
{
    return {RegisterCall::ShortInfo, RegisterCall::Address, RegisterCall::Activity, RegisterCall::Events};
}

Snapshot snapshotOf(const TaxAnswer& tax, const QList<RegisterAnswer>& answers)
{
    Snapshot snapshot;
    QStringList failures;
    if (tax.ok()) {
        snapshot.taxFound = tax.record.found;
        snapshot.taxStatusCode = tax.record.statusCode;
        snapshot.taxStatusText = tax.record.statusText;
        snapshot.taxName = tax.record.shortName;
        snapshot.taxStatusChanged = tax.record.statusChanged;
    } else {
        failures.append(QStringLiteral("налоговый реестр: ") + tax.error);
    }
    for (const RegisterAnswer& answer : answers) {
        if (answer.ok())
            readAnswer(answer, snapshot);
        else
            failures.append(QStringLiteral("ЕГР (") + ServiceAddresses::callName(answer.call) + QStringLiteral("): ")
                            + answer.error);
    }
    // If the taxpayer register and one state register call fail, this holds two parts joined by ";
    // ". If none failed it is empty.
    snapshot.failure = failures.join(QStringLiteral("; "));
    return snapshot;
}

TaxStatus taxStatusOf(const Snapshot& snapshot)
{
    // A missing record is settled here. Otherwise a TaxRecord is rebuilt from the status fields
    // the snapshot keeps, and TaxpayerStatus judges it.
    if (!snapshot.taxFound)
        return TaxStatus::NotFound;
    TaxRecord record;
    record.found = true;
    record.statusCode = snapshot.taxStatusCode;
    record.statusText = snapshot.taxStatusText;
    return TaxpayerStatus::of(record);
}

Verdict verdictOf(const Snapshot& snapshot)
{
    // The state code is passed on only together with a found register entry.
    return Verdicts::of(taxStatusOf(snapshot), snapshot.registerFound,
                        snapshot.registerFound ? snapshot.stateCode : QString());
}
} // namespace WatchCalls
