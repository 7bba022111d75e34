/*
 * Folds the registers' answers, one take() at a time, into a dossier and works out each section's
 * state from the answers kept so far. A section sits in the list at the index of its SectionKind
 * value: waitingFor() lays the list out that way, and every take() and lookup indexes by it, so a
 * dossier has to come from waitingFor() before answers go in. PartnerReader writes the partner's
 * facts for register and tax answers, while licences and barred rows are stored here directly. The
 * functions in Dossiers map calls to sections and supply the Russian names shown to readers.
 */
#include "registers/Dossier.h"

#include "registers/PartnerReader.h"

#include <algorithm>

namespace
{
DossierSource sourceOf(const ServiceAnswer& answer, const QString& name)
{
    return DossierSource{name, answer.address, answer.status, answer.answeredAt};
}

DossierSource sourceOf(const RegisterAnswer& answer)
{
    return sourceOf(answer.source, Dossiers::sourceName(answer.call));
}

// NotReceived leaves the switch for the final return, so a value outside the enum also ends as not
// received and never as a claim that the register holds nothing.
SectionState sectionState(PartnerTaking::Outcome outcome)
{
    switch (outcome) {
    case PartnerTaking::Outcome::Loaded:
        return SectionState::Loaded;
    case PartnerTaking::Outcome::NothingRegistered:
        return SectionState::NothingRegistered;
    case PartnerTaking::Outcome::NotReceived:
        break;
    }
    return SectionState::NotReceived;
}
} // namespace

SectionState DossierSection::state() const
{
    const auto any = [this](SectionState state) {
        return std::any_of(answers.cbegin(), answers.cend(),
                           [state](const DossierAnswer& answer) { return answer.state == state; });
    };
    // The order of these tests is the rule. One Loaded answer decides at once, even while another
    // is awaited or has failed. A failure comes next, because with it nobody can say that nothing
    // is registered. For Names, which expects two answers, a single "nothing registered" still
    // leaves the section Waiting until the second one arrives.
    if (any(SectionState::Loaded))
        return SectionState::Loaded;
    if (any(SectionState::NotReceived))
        return SectionState::NotReceived;
    return isComplete() ? SectionState::NothingRegistered : SectionState::Waiting;
}

Dossier Dossier::waitingFor(const QString& number, bool withProcurement)
{
    Dossier dossier;
    dossier.number = number;
    // Sections are appended in the order of Dossiers::kinds(), which has to match the enum values,
    // since a section's index is its only link to its kind. Names waits for two answers, one for
    // company names and one for entrepreneurs' names.
    for (SectionKind kind : Dossiers::kinds()) {
        DossierSection section;
        section.expectedAnswers = kind == SectionKind::Names ? 2 : 1;
        dossier.sections.append(section);
    }
    if (withProcurement)
        dossier.sections.append(DossierSection());
    return dossier;
}

QList<SectionKind> Dossier::kinds() const
{
    QList<SectionKind> kinds;
    // The index is the kind, so seven sections give Card to Licences and an eighth adds
    // Procurement.
    for (int i = 0; i < sections.size(); ++i)
        kinds.append(SectionKind(i));
    return kinds;
}

bool Dossier::isComplete() const
{
    return std::all_of(sections.cbegin(), sections.cend(),
                       [](const DossierSection& section) { return section.isComplete(); });
}

QString Dossier::displayName() const
{
    // The first entry with either name wins, so an entry with only a full name goes before a later
    // one that has a short name. Without any, the second tax value is used unless it is missing or
    // "-", and then the tax record's short name, which may itself be empty.
    for (const EntityName& name : names) {
        if (!name.shortName.isEmpty())
            return name.shortName;
        if (!name.full.isEmpty())
            return name.full;
    }
    return taxValues.size() > 1 && taxValues.at(1) != u"-" ? taxValues.at(1) : taxRecord.shortName;
}

SectionKind Dossier::take(const RegisterAnswer& answer)
{
    const SectionKind kind = Dossiers::sectionOf(answer.call);
    // The facts are read into the Partner part first; the outcome of that reading then becomes
    // this call's state in the section.
    const PartnerTaking taken = PartnerReader::take(*this, answer);
    QList<DossierAnswer>& answers = sections[int(kind)].answers;
    answers.append(DossierAnswer{sourceOf(answer), sectionState(taken.outcome), taken.reason});
    // The call that had the section's rows is named first.
    std::stable_sort(answers.begin(), answers.end(), [](const DossierAnswer& a, const DossierAnswer& b) {
        return a.state == SectionState::Loaded && b.state != SectionState::Loaded;
    });
    return kind;
}

SectionKind Dossier::take(const TaxAnswer& answer)
{
    const PartnerTaking taken = PartnerReader::take(*this, answer);
    sections[int(SectionKind::TaxRecord)].answers.append(
        DossierAnswer{sourceOf(answer.source, Dossiers::taxSourceName()), sectionState(taken.outcome), taken.reason});
    return SectionKind::TaxRecord;
}

SectionKind Dossier::take(const LicenceAnswer& answer)
{
    // The answer starts as not received and is raised only when ok(). After a failure the licences
    // already held stay untouched, and an ok answer with an empty list means nothing registered.
    DossierAnswer taken{sourceOf(answer.source, Dossiers::licenceSourceName()), SectionState::NotReceived,
                        answer.error};
    if (answer.ok()) {
        licences = answer.licences;
        taken.state = licences.isEmpty() ? SectionState::NothingRegistered : SectionState::Loaded;
    }
    sections[int(SectionKind::Licences)].answers.append(taken);
    return SectionKind::Licences;
}

SectionKind Dossier::take(const BarredCopyAnswer& answer)
{
    // Procurement must directly follow Licences: a dossier made without it has seven sections, so
    // the appended one lands at index 7, its own enum value.
    static_assert(int(SectionKind::Procurement) == int(SectionKind::Licences) + 1);
    if (!has(SectionKind::Procurement))
        sections.append(DossierSection());
    // The status is made up from hasCopy(): 200 with a copy, 0 without, the value DossierSource
    // uses for no answer.
    DossierAnswer taken{
        DossierSource{Dossiers::procurementSourceName(), answer.address, answer.hasCopy() ? 200 : 0, answer.takenAt},
        SectionState::NotReceived, answer.problem};
    barredRows = answer.rows;
    barredCopyTakenAt = answer.takenAt;
    if (answer.hasCopy())
        taken.state = barredRows.isEmpty() ? SectionState::NothingRegistered : SectionState::Loaded;
    // The answer replaces the earlier one instead of being appended, so the section describes the
    // same copy as barredRows and barredCopyTakenAt, which are overwritten as well.
    sections[int(SectionKind::Procurement)].answers = {taken};
    return SectionKind::Procurement;
}

namespace Dossiers
{
const QList<SectionKind>& kinds()
{
    // The order must equal the enum's values, because waitingFor() builds the section list from
    // it. Procurement is left out, as not every dossier has it.
    static const QList<SectionKind> all = {SectionKind::Card,       SectionKind::Names,  SectionKind::Addresses,
                                           SectionKind::Activities, SectionKind::Events, SectionKind::TaxRecord,
                                           SectionKind::Licences};
    return all;
}

SectionKind sectionOf(RegisterCall call)
{
    // A section for each part of the partner, in the same order.
    static_assert(int(SectionKind::Card) == int(PartnerPart::Card)
                  && int(SectionKind::TaxRecord) == int(PartnerPart::TaxRecord));
    // The cast works only while both enums run in step. The assertion compares just Card and
    // TaxRecord, so the order of the values between them has to be kept equal by hand.
    return SectionKind(int(PartnerReader::partOf(call)));
}

QString sourceName(RegisterCall call)
{
    // Calls that ask for the same kind of facts share a name. With no default label, a compiler
    // can warn when a new call is not handled; the general name after the switch covers a value
    // outside the enum.
    switch (call) {
    case RegisterCall::ShortInfo:
    case RegisterCall::BaseInfo:
        return QStringLiteral("ЕГР, карточка");
    case RegisterCall::JurNames:
    case RegisterCall::AllJurNames:
        return QStringLiteral("ЕГР, наименования");
    case RegisterCall::IpFio:
    case RegisterCall::AllIpFio:
        return QStringLiteral("ЕГР, имена предпринимателя");
    case RegisterCall::Address:
    case RegisterCall::AllAddress:
        return QStringLiteral("ЕГР, адреса");
    case RegisterCall::Activity:
    case RegisterCall::AllActivity:
        return QStringLiteral("ЕГР, виды деятельности");
    case RegisterCall::Events:
        return QStringLiteral("ЕГР, события");
    }
    return QStringLiteral("ЕГР");
}

QString taxSourceName()
{
    return QStringLiteral("МНС, реестр плательщиков");
}

QString licenceSourceName()
{
    return QStringLiteral("Реестр лицензий");
}

QString procurementSourceName()
{
    return QStringLiteral("ГИАС, реестр поставщиков, временно не допускаемых к закупкам");
}


QString title(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Card:
        return QStringLiteral("Карточка");
    case SectionKind::Names:
        return QStringLiteral("Наименования");
    case SectionKind::Addresses:
        return QStringLiteral("Адреса и контакты");
    case SectionKind::Activities:
        return QStringLiteral("Вид деятельности");
    case SectionKind::Events:
        return QStringLiteral("События");
    case SectionKind::TaxRecord:
        return QStringLiteral("Реестр плательщиков МНС");
    case SectionKind::Licences:
        return QStringLiteral("Лицензии");
    case SectionKind::Procurement:
        return QStringLiteral("Госзакупки");
    }
    // Reached only by a value outside the enum, which gets an empty title.
    return QString();
}
} // namespace Dossiers
