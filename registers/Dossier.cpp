#include "registers/Dossier.h"

#include "registers/TaxpayerExtraction.h"
#include "registers/TaxpayerFields.h"

#include <algorithm>
#include <exception>

namespace
{
DossierSource sourceOf(const ServiceAnswer& answer)
{
    return DossierSource{answer.address, answer.status, answer.answeredAt};
}

DossierAnswer notReceived(const ServiceAnswer& answer, const QString& reason)
{
    return DossierAnswer{sourceOf(answer), SectionState::NotReceived, reason};
}

// Current rows first, then the others newest first, as EntityRecords gives one call's rows; two calls'
// rows (a legal entity's names and a sole trader's) are put in that order together.
template <typename Row>
void currentFirst(QList<Row>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.current != b.current)
            return a.current;
        return a.from > b.from;
    });
}

// The rows a reader made of an answer, or why there are none.
template <typename Rows>
DossierAnswer readInto(const RegisterAnswer& answer, Rows (*reader)(const RegisterAnswer&), Rows& into)
{
    if (!answer.ok())
        return notReceived(answer.source, answer.error);
    if (answer.nothingRegistered)
        return DossierAnswer{sourceOf(answer.source), SectionState::NothingRegistered, QString()};
    try {
        const Rows rows = reader(answer);
        if (rows.isEmpty())
            return DossierAnswer{sourceOf(answer.source), SectionState::NothingRegistered, QString()};
        into += rows;
    } catch (const std::exception& failure) {
        return notReceived(answer.source, QString::fromUtf8(failure.what()));
    }
    return DossierAnswer{sourceOf(answer.source), SectionState::Loaded, QString()};
}

DossierAnswer readCard(const RegisterAnswer& answer, EntityCard& card)
{
    if (!answer.ok())
        return notReceived(answer.source, answer.error);
    if (answer.nothingRegistered || answer.current() == nullptr)
        return DossierAnswer{sourceOf(answer.source), SectionState::NothingRegistered, QString()};
    try {
        card = EntityRecords::card(answer);
    } catch (const std::exception& failure) {
        return notReceived(answer.source, QString::fromUtf8(failure.what()));
    }
    return DossierAnswer{sourceOf(answer.source), SectionState::Loaded, QString()};
}
} // namespace

SectionState DossierSection::state() const
{
    const auto any = [this](SectionState state) {
        return std::any_of(answers.cbegin(), answers.cend(),
                           [state](const DossierAnswer& answer) { return answer.state == state; });
    };
    if (any(SectionState::Loaded))
        return SectionState::Loaded;
    if (any(SectionState::NotReceived))
        return SectionState::NotReceived;
    return isComplete() ? SectionState::NothingRegistered : SectionState::Waiting;
}

QString DossierSection::reason() const
{
    QStringList reasons;
    for (const DossierAnswer& answer : answers) {
        if (answer.state == SectionState::NotReceived && !reasons.contains(answer.reason))
            reasons << answer.reason;
    }
    return reasons.join(QStringLiteral("; "));
}

Dossier Dossier::waitingFor(const QString& number)
{
    Dossier dossier;
    dossier.number = number;
    for (DossierPart part : Dossiers::parts()) {
        DossierSection section;
        section.expectedAnswers = part == DossierPart::Names ? 2 : 1;
        dossier.sections.append(section);
    }
    return dossier;
}

bool Dossier::isComplete() const
{
    return std::all_of(sections.cbegin(), sections.cend(),
                       [](const DossierSection& section) { return section.isComplete(); });
}

QString Dossier::displayName() const
{
    for (const EntityName& name : names) {
        if (!name.shortName.isEmpty())
            return name.shortName;
        if (!name.full.isEmpty())
            return name.full;
    }
    return taxRecord.shortName;
}

DossierPart Dossier::take(const RegisterAnswer& answer)
{
    const DossierPart part = Dossiers::partOf(answer.call);
    DossierAnswer taken;
    switch (part) {
    case DossierPart::Card:
        taken = readCard(answer, card);
        break;
    case DossierPart::Names:
        taken = readInto(answer, &EntityRecords::names, names);
        currentFirst(names);
        break;
    case DossierPart::Addresses:
        taken = readInto(answer, &EntityRecords::addresses, addresses);
        break;
    case DossierPart::Activities:
        taken = readInto(answer, &EntityRecords::activities, activities);
        break;
    case DossierPart::Events:
        taken = readInto(answer, &EntityRecords::events, events);
        break;
    case DossierPart::TaxRecord:
        break;
    }
    QList<DossierAnswer>& answers = sections[int(part)].answers;
    answers.append(taken);
    // The call that had the section's rows is named first.
    std::stable_sort(answers.begin(), answers.end(), [](const DossierAnswer& a, const DossierAnswer& b) {
        return a.state == SectionState::Loaded && b.state != SectionState::Loaded;
    });
    return part;
}

DossierPart Dossier::take(const TaxAnswer& answer)
{
    DossierAnswer taken{sourceOf(answer.source), SectionState::Loaded, QString()};
    if (!answer.ok()) {
        taken.state = SectionState::NotReceived;
        taken.reason = answer.error;
    } else if (!answer.record.found) {
        taken.state = SectionState::NothingRegistered;
    } else {
        taxRecord = answer.record;
        const QString body = ServiceCall::bodyText(answer.source);
        taxValues.clear();
        for (const QString& element : TaxpayerFields::elementNames())
            taxValues << TaxpayerExtraction::elementValue(body, element);
        // The short name with its quotes decoded, as the lookup shows it.
        if (!taxRecord.shortName.isEmpty())
            taxValues[1] = taxRecord.shortName;
    }
    sections[int(DossierPart::TaxRecord)].answers.append(taken);
    return DossierPart::TaxRecord;
}

namespace Dossiers
{
const QList<DossierPart>& parts()
{
    static const QList<DossierPart> all = {DossierPart::Card,       DossierPart::Names,  DossierPart::Addresses,
                                           DossierPart::Activities, DossierPart::Events, DossierPart::TaxRecord};
    return all;
}

DossierPart partOf(RegisterCall call)
{
    switch (call) {
    case RegisterCall::ShortInfo:
    case RegisterCall::BaseInfo:
        return DossierPart::Card;
    case RegisterCall::JurNames:
    case RegisterCall::AllJurNames:
    case RegisterCall::IpFio:
    case RegisterCall::AllIpFio:
        return DossierPart::Names;
    case RegisterCall::Address:
    case RegisterCall::AllAddress:
        return DossierPart::Addresses;
    case RegisterCall::Activity:
    case RegisterCall::AllActivity:
        return DossierPart::Activities;
    case RegisterCall::Events:
        return DossierPart::Events;
    }
    return DossierPart::Card;
}

QString title(DossierPart part)
{
    switch (part) {
    case DossierPart::Card:
        return QStringLiteral("Карточка");
    case DossierPart::Names:
        return QStringLiteral("Наименования");
    case DossierPart::Addresses:
        return QStringLiteral("Адреса и контакты");
    case DossierPart::Activities:
        return QStringLiteral("Вид деятельности");
    case DossierPart::Events:
        return QStringLiteral("События");
    case DossierPart::TaxRecord:
        return QStringLiteral("Реестр плательщиков МНС");
    }
    return QString();
}
} // namespace Dossiers
