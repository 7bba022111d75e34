/*
 * Takes the answers of both registers, one at a time, into the facts of one Partner. The call of a
 * state register answer decides the part it belongs to, and the part decides the function that
 * reads it; the tax register's answer has its own path. Each taking adds to the same Partner, so
 * several answers can build one part, and reports what became of that answer. Failures, including
 * exceptions from the readers, become a text in the partner's failures and an outcome of not
 * received.
 */
#include "registers/PartnerReader.h"

#include "registers/MinskDay.h"
#include "registers/RegisterStates.h"
#include "registers/ServiceAddresses.h"
#include "registers/TaxpayerExtraction.h"
#include "registers/TaxpayerFields.h"

#include <algorithm>
#include <exception>

namespace
{
using Outcome = PartnerTaking::Outcome;

PartnerTaking taking(PartnerPart part, Outcome outcome, const QString& reason = QString())
{
    return PartnerTaking{part, outcome, reason};
}

// Records the failure in both places that need it: the partner's list, with the call named, and
// the outcome handed to the caller. It does not touch the received parts, so a part that another
// call has already filled remains received.
PartnerTaking notReceived(Partner& partner, const RegisterAnswer& answer, PartnerPart part, const QString& reason)
{
    partner.failures.append(QStringLiteral("ЕГР (") + ServiceAddresses::callName(answer.call) + QStringLiteral("): ")
                            + reason);
    return taking(part, Outcome::NotReceived, reason);
}

// Current rows first, then the others newest first, as EntityRecords gives one call's rows; two calls'
// rows (a legal entity's names and a sole trader's) are put in that order together.
template <typename Row>
void currentFirst(QList<Row>& rows)
{
    // The sort is stable, so rows alike in both respects keep the order in which they were taken.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.current != b.current)
            return a.current;
        return a.from > b.from;
    });
}

template <typename Rows>
Outcome readRows(const RegisterAnswer& answer, Rows (*reader)(const RegisterAnswer&), Rows& into)
{
    if (answer.nothingRegistered)
        return Outcome::NothingRegistered;
    // Read into a list of its own first: when the reader throws, the partner's rows are still as
    // they were.
    const Rows rows = reader(answer);
    if (rows.isEmpty())
        return Outcome::NothingRegistered;
    // Appended, not assigned, so that the rows of an earlier call for the same part stay.
    into += rows;
    return Outcome::Loaded;
}

Outcome readBaseCard(const RegisterAnswer& answer, EntityCard& card)
{
    if (answer.nothingRegistered || answer.current() == nullptr)
        return Outcome::NothingRegistered;
    // Replaces the card as a whole, including anything a short card has put there. An answer
    // without a current row has returned above and leaves the card alone.
    card = EntityRecords::card(answer);
    return Outcome::Loaded;
}

// The short card: state and dates for a card the base card has not given, its name for names not had.
Outcome readShortCard(const RegisterAnswer& answer, Partner& partner)
{
    const RegisterRow* row = answer.nothingRegistered ? nullptr : answer.current();
    if (row == nullptr)
        return Outcome::NothingRegistered;
    // With the condition here and the replacement in readBaseCard, the base card wins in either
    // order: taken first, it is not overwritten by the short one; taken second, it replaces it.
    if (!partner.card.found) {
        EntityCard& card = partner.card;
        card.found = true;
        card.number = row->text(QStringLiteral("ngrn")).simplified();
        card.registered = MinskDay::of(row->text(QStringLiteral("dfrom")));
        card.excluded = MinskDay::of(row->text(QStringLiteral("dto")));
        card.stateCode = row->text(QStringLiteral("nsi00219.nksost")).simplified();
        card.stateText = row->text(QStringLiteral("nsi00219.vnsostk")).simplified();
        // The register's own wording is preferred; the text looked up by state code only fills in
        // when the row has none.
        if (card.stateText.isEmpty())
            card.stateText = RegisterStates::textOf(card.stateCode);
        card.category = RegisterStates::categoryOf(card.stateCode);
    }
    EntityName name;
    name.full = row->text(QStringLiteral("vnaim")).simplified();
    // A row without a full name may be a sole trader's, whose name is read by a function of its
    // own.
    if (name.full.isEmpty())
        name.full = EntityRecords::soleTraderName(*row);
    name.shortName = row->text(QStringLiteral("vn")).simplified();
    name.firmName = row->text(QStringLiteral("vfn")).simplified();
    name.current = true;
    // A former name does not count as named: with only past names taken so far, the short card's
    // name is still added, and the sort then moves it to the front.
    const bool named = std::any_of(partner.names.cbegin(), partner.names.cend(),
                                   [](const EntityName& known) { return known.current; });
    if (!named && !name.full.isEmpty()) {
        partner.names.append(name);
        currentFirst(partner.names);
    }
    return Outcome::Loaded;
}

Outcome readAnswer(const RegisterAnswer& answer, PartnerPart part, Partner& partner)
{
    switch (part) {
    case PartnerPart::Card:
        if (answer.call == RegisterCall::ShortInfo)
            return readShortCard(answer, partner);
        return readBaseCard(answer, partner.card);
    case PartnerPart::Names: {
        // The rows are appended first and sorted afterwards, over the names of all calls taken so
        // far; the sort is what puts a sole trader's current name before a legal entity's former
        // one.
        const Outcome outcome = readRows(answer, &EntityRecords::names, partner.names);
        currentFirst(partner.names);
        return outcome;
    }
    case PartnerPart::Addresses:
        return readRows(answer, &EntityRecords::addresses, partner.addresses);
    case PartnerPart::Activities:
        return readRows(answer, &EntityRecords::activities, partner.activities);
    case PartnerPart::Events:
        return readRows(answer, &EntityRecords::events, partner.events);
    // No call leads here, since partOf never returns this part; the tax record is filled by the
    // other take.
    case PartnerPart::TaxRecord:
        break;
    }
    return Outcome::NothingRegistered;
}
} // namespace

namespace PartnerReader
{
PartnerPart partOf(RegisterCall call)
{
    switch (call) {
    case RegisterCall::ShortInfo:
    case RegisterCall::BaseInfo:
        return PartnerPart::Card;
    case RegisterCall::JurNames:
    case RegisterCall::AllJurNames:
    case RegisterCall::IpFio:
    case RegisterCall::AllIpFio:
        return PartnerPart::Names;
    case RegisterCall::Address:
    case RegisterCall::AllAddress:
        return PartnerPart::Addresses;
    case RegisterCall::Activity:
    case RegisterCall::AllActivity:
        return PartnerPart::Activities;
    case RegisterCall::Events:
        return PartnerPart::Events;
    }
    // Reached only by a value that no case names; it is treated as a card.
    return PartnerPart::Card;
}

PartnerTaking take(Partner& partner, const RegisterAnswer& answer)
{
    const PartnerPart part = partOf(answer.call);
    if (!answer.ok())
        return notReceived(partner, answer, part, answer.error);
    Outcome outcome = Outcome::NotReceived;
    try {
        outcome = readAnswer(answer, part, partner);
    } catch (const std::exception& failure) {
        return notReceived(partner, answer, part, QString::fromUtf8(failure.what()));
    }
    // Placed after the reading, so an answer that throws does not mark its part. An answer that
    // nothing is registered does mark it: that is knowledge, unlike a failure.
    partner.received.insert(part);
    // The short card stands for the names too.
    if (answer.call == RegisterCall::ShortInfo)
        partner.received.insert(PartnerPart::Names);
    return taking(part, outcome);
}

PartnerTaking take(Partner& partner, const TaxAnswer& answer)
{
    const PartnerPart part = PartnerPart::TaxRecord;
    if (!answer.ok()) {
        // Prepended, so the tax register's failure stands first even when it is taken after the
        // state register's answers.
        partner.failures.prepend(QStringLiteral("налоговый реестр: ") + answer.error);
        return taking(part, Outcome::NotReceived, answer.error);
    }
    partner.received.insert(part);
    partner.taxRecord = answer.record;
    if (!answer.record.found)
        return taking(part, Outcome::NothingRegistered);
    const QString body = ServiceCall::bodyText(answer.source);
    // The values are appended below and later found by their position in elementNames, so values
    // left from an earlier answer would shift every index.
    partner.taxValues.clear();
    // The register writes its values as XML text; they are shown (and escaped again) as plain text.
    for (const QString& element : TaxpayerFields::elementNames())
        partner.taxValues << TaxpayerExtraction::xmlDecoded(TaxpayerExtraction::elementValue(body, element));
    return taking(part, Outcome::Loaded);
}

Partner read(const QString& number, const TaxAnswer& tax, const QList<RegisterAnswer>& answers)
{
    Partner partner;
    partner.number = number;
    // Later answers see what earlier ones left, so the order of the list matters, for instance for
    // whether the short card still finds a name lacking.
    take(partner, tax);
    for (const RegisterAnswer& answer : answers)
        take(partner, answer);
    return partner;
}
} // namespace PartnerReader
