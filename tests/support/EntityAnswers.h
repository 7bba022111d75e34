#pragma once

#include "registers/ServiceAddresses.h"
#include "tests/support/LoopbackServer.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The registers' answers for one invented entity with a rich record, for tests of the windows that show
// it. Nothing here is a real entity.
//
// The legal entity, 192500022: ООО "Родник Логистик Групп", registered 20.01.2009 by the Минский
// городской исполнительный комитет, active (state 1). It was ООО "Лесной Родник" until 03.06.2013 and
// ООО "Родник-Транс" until 21.10.2019. Its seats: г. Минск, ул. Ясеневая until 14.03.2012; then
// аг. Озёрный in the Минский р-н until 09.03.2020; since 10.03.2020 г. Минск, ул. Солнечная, д. 17,
// корп. 2, офис 301, each seat with contacts of its own. Its activity was 60240 (a row of the older
// classifier, nsi00118) until 31.12.2015, 49410 since. Its journal holds eight events: registration
// (11100) and the head's appointment (21700) on 20.01.2009, a move (21600) on 15.03.2012, two renames,
// a move (21601) and a new head (21700) on 10.03.2020, and a change of its charter in 2024 whose
// document date lies in the future.
//
// In liquidation, 192500035: the same record under another number, state 3, with a liquidation decision
// of 15.09.2025 (a ninth event) and the tax register's code M.
//
// The sole trader, 792500018: Ковальчук Андрей Петрович (named Лесовик until 04.05.2015), registered
// 10.02.2011 by the Гомельский городской исполнительный комитет, two seats in г. Гомель, one activity,
// three events.
namespace EntityAnswers
{
enum class Kind
{
    LegalEntity,
    InLiquidation,
    SoleTrader,
};

enum class Shape
{
    // Every call answers an array: the history calls with every row, the current calls with the rows
    // in force, and getAllJurNamesByRegNum and getAllIPFIOByRegNum repeat their current row, as the
    // register repeats cards.
    Arrays,
    // Every call answers one object: its row in force, the journal its newest event.
    Objects,
};

struct Options
{
    Kind kind = Kind::LegalEntity;
    Shape shape = Shape::Arrays;
};

// What the answers say, as the program reads them. Lists hold each row once: the current ones first,
// then the others newest first; with Shape::Objects only the current ones (and the newest event).
struct Facts
{
    QString number;
    QString legalForm;
    QString fullName;  // current
    QString shortName; // current; empty for the sole trader
    QStringList fullNames;
    QDate registered;
    QString stateCode;
    QString stateText;
    QString registeringBody;
    QString currentBody;
    QString liquidationDecision; // vnrlkv; empty unless in liquidation
    QString howLiquidated;
    QString liquidatingBody;
    QStringList addresses; // as EntityRecords::addressText writes them
    QString phones;        // the current seat's contacts
    QString email;
    QString site;
    QString fax;
    QStringList activityCodes;
    QStringList activityNames;
    QStringList eventCodes; // newest first, the larger id first within a day
    QDate lastEventDate;
    QString taxStatusCode; // CKODSOST
    QString taxStatusText; // VKODS
};

Facts facts(const Options& options = {});

// The state register's body for a call; empty for a call that has nothing for this kind (the register
// answers 204): a legal entity has no sole trader's name, a sole trader no names of a legal entity.
QByteArray registerBody(RegisterCall call, const Options& options = {});
// The tax register's XML record (/grp/getData?unp=).
QByteArray taxBody(Kind kind = Kind::LegalEntity);

// The licence register's answer (/api/licenses/getAllPaged?unp=): the legal entity holds two licences,
// 11 "Медицинская деятельность" № 02040/0512345 (id 7001, "Действующая", issued 15.03.2019, valid from
// 15.03.2019 to 14.03.2029) and 24 "Перевозки" № 39200/0098765 (id 7002, no status, no dates), and one
// item of another holder that is not its own; the others hold none.
QByteArray licenceBody(Kind kind = Kind::LegalEntity);

// Answers every call by number of the state register for the entity's number, the tax register and the
// licence register for each of the fixture's three entities (400 for any other number at the tax register). Paths
// follow ServiceAddresses with loopbackSettings(server).
void install(LoopbackServer& server, const Options& options = {});
} // namespace EntityAnswers
