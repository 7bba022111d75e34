#pragma once

#include "registers/BarredCopyAnswer.h"
#include "registers/LicenceAnswer.h"
#include "registers/Partner.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The sections of a dossier, in the order it shows them.
enum class SectionKind
{
    Card,       // getBaseInfoByRegNum
    Names,      // getAllJurNamesByRegNum and getAllIPFIOByRegNum
    Addresses,  // getAllAddressByRegNum, with the contacts
    Activities, // getAllVEDByRegNum
    Events,     // getEventByRegNum
    TaxRecord,  // the taxpayer register's record
    Licences,   // the licence register's licences of the number
    // The program's copy of the register of suppliers barred from public procurement; only a dossier
    // made with it has the section (Dossier::kinds()).
    Procurement,
};

// Where a section stands. "Nothing registered" is the register's answer that it holds nothing; "not
// received" means the answer could not be had or read, so nothing is known.
enum class SectionState
{
    Waiting,
    Loaded,
    NothingRegistered,
    NotReceived,
};

// What was asked, and how and when the server answered.
struct DossierSource
{
    QString name; // what was asked, in words: "ЕГР, наименования"
    QString address;
    int status = 0;       // 0: no answer came
    QDateTime answeredAt; // null: not answered yet
};

// One call's share of a section.
struct DossierAnswer
{
    DossierSource source;
    SectionState state = SectionState::Waiting;
    QString reason; // why it was not received
};

struct DossierSection
{
    int expectedAnswers = 1;
    QList<DossierAnswer> answers;

    // Loaded when any call gave rows; else not received when any call failed; else nothing registered
    // once every call has answered.
    SectionState state() const;
    bool isComplete() const { return answers.size() >= expectedAnswers; }
};

// A partner's facts (Partner) shown section by section, each with its source. Plain values, so that a
// dossier can be copied to wherever it is shown or printed.
struct Dossier : Partner
{
    QList<DossierSection> sections; // by SectionKind
    QList<Licence> licences;
    QList<BarredSupplier> barredRows; // the number's rows in the copy, still barred first
    QDateTime barredCopyTakenAt;      // null: no copy could be had

    // Every section waiting for its answers; the procurement section only `withProcurement`.
    static Dossier waitingFor(const QString& number, bool withProcurement = false);

    // The sections the dossier has, in the order it shows them.
    QList<SectionKind> kinds() const;
    bool has(SectionKind kind) const { return int(kind) < sections.size(); }

    const DossierSection& section(SectionKind kind) const { return sections.at(int(kind)); }
    SectionState state(SectionKind kind) const { return section(kind).state(); }
    bool isLoaded(SectionKind kind) const { return state(kind) == SectionState::Loaded; }
    bool isComplete() const;
    // The name to call the entity by: the current short name, else the full one, else the tax register's.
    QString displayName() const;

    // Take an answer into its section; a section that takes answers of several calls keeps them all.
    // Never throw: an answer that cannot be read leaves its section not received.
    SectionKind take(const RegisterAnswer& answer);
    SectionKind take(const TaxAnswer& answer);
    SectionKind take(const LicenceAnswer& answer);
    SectionKind take(const BarredCopyAnswer& answer);
};

namespace Dossiers
{
// The sections every dossier has; Procurement comes after them where the dossier has it.
const QList<SectionKind>& kinds();
SectionKind sectionOf(RegisterCall call);
// "Карточка", "Наименования", "Адреса и контакты", "Вид деятельности", "События", "Реестр плательщиков МНС",
// "Лицензии", "Госзакупки"
QString title(SectionKind kind);
// What a call asks, for a reader: "ЕГР, карточка", "ЕГР, наименования", …; the tax register's record is
// taxSourceName(), "МНС, реестр плательщиков".
QString sourceName(RegisterCall call);
QString taxSourceName();
// "Реестр лицензий"
QString licenceSourceName();
// "ГИАС, реестр поставщиков, временно не допускаемых к закупкам"
QString procurementSourceName();
} // namespace Dossiers
