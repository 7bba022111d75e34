/*
 * Holds the expected values for each invented entity as literals, without calling the JSON
 * builders. inLiquidation() copies legalEntity() and changes what differs, so an edit to the legal
 * entity reaches both. facts() picks one by kind and then shortens its lists for the single-object
 * shape. taxBody() takes its names, seat, registration day and status from here, so for the tax
 * record these values are the source and not an independent check.
 */
#include "tests/support/EntityAnswers.h"

// What EntityAnswers.cpp's rows say, written out by hand so that a test compares the program's reading
// with what a person reads in the rows.
namespace EntityAnswers
{
namespace
{
Facts legalEntity()
{
    Facts facts;
    facts.number = QStringLiteral("192500022");
    facts.legalForm = QStringLiteral("Юридическое лицо");
    facts.fullName = QStringLiteral("Общество с ограниченной ответственностью \"Родник Логистик Групп\"");
    facts.shortName = QStringLiteral("ООО \"Родник Логистик Групп\"");
    // Reads fullName, so that has to be set first. The order is current, then newest first, while
    // the rows come as 2009, 2019, 2013.
    facts.fullNames = {facts.fullName, QStringLiteral("Общество с ограниченной ответственностью \"Родник-Транс\""),
                       QStringLiteral("Общество с ограниченной ответственностью \"Лесной Родник\"")};
    facts.registered = QDate(2009, 1, 20);
    facts.stateCode = QStringLiteral("1");
    facts.stateText = QStringLiteral("Действующий");
    facts.registeringBody = QStringLiteral("Минский городской исполнительный комитет");
    facts.currentBody = facts.registeringBody;
    // The current seat is first here but second in legalSeats(). taxBody() takes this first entry
    // and cuts off its two leading parts.
    facts.addresses = {
        QStringLiteral("220089, Беларусь, г. Минск, ул. Солнечная, д. 17, корп. 2, офис 301"),
        QStringLiteral("223050, Беларусь, Минская обл., Минский р-н, аг. Озёрный, ул. Полевая, д. 3, корп. 1"),
        QStringLiteral("220030, Беларусь, г. Минск, ул. Ясеневая, д. 5, пом. 12"),
    };
    facts.phones = QStringLiteral("+375 17 300-00-01, +375 29 300-00-02");
    facts.email = QStringLiteral("info@rodnik-logistic.example.by");
    facts.site = QStringLiteral("www.rodnik-logistic.example.by");
    facts.fax = QStringLiteral("+375 17 300-00-03");
    facts.activityCodes = {QStringLiteral("49410"), QStringLiteral("60240")};
    facts.activityNames = {QStringLiteral("Деятельность автомобильного грузового транспорта"),
                           QStringLiteral("Деятельность грузового автомобильного транспорта")};
    // Events 5008 down to 5001. Code 21700 stands before 21601 because 5007 and 5006 share a day
    // and the larger id goes first.
    facts.eventCodes = {QStringLiteral("30300"), QStringLiteral("21700"), QStringLiteral("21601"),
                        QStringLiteral("20200"), QStringLiteral("20200"), QStringLiteral("21600"),
                        QStringLiteral("21700"), QStringLiteral("11100")};
    // The charter event's dfrom, 2024-04-09T21:00 UTC, as a day in Minsk; its later ddoc does not
    // count.
    facts.lastEventDate = QDate(2024, 4, 10);
    facts.taxStatusCode = QStringLiteral("1");
    facts.taxStatusText = QStringLiteral("Действующий");
    return facts;
}

Facts inLiquidation()
{
    Facts facts = legalEntity();
    facts.number = QStringLiteral("192500035");
    facts.stateCode = QStringLiteral("3");
    facts.stateText = QStringLiteral("В процессе ликвидации");
    facts.liquidationDecision = QStringLiteral("Решение № 17 от 15.09.2025");
    facts.howLiquidated = QStringLiteral("По решению собственника имущества");
    facts.liquidatingBody = facts.registeringBody;
    // Event 5009 is the newest, so its code goes before the eight copied ones and the last date
    // moves with it.
    facts.eventCodes.prepend(QStringLiteral("31100"));
    facts.lastEventDate = QDate(2025, 9, 15);
    // The tax register has a code of its own: M where the state register says 3.
    facts.taxStatusCode = QStringLiteral("M");
    facts.taxStatusText = QStringLiteral("В процессе ликвидации");
    return facts;
}

// The short name, site and fax stay empty, since the trader's rows give no short name and the
// current seat has neither of the other two.
Facts soleTrader()
{
    Facts facts;
    facts.number = QStringLiteral("792500018");
    facts.legalForm = QStringLiteral("индивидуальный предприниматель");
    facts.fullName = QStringLiteral("Ковальчук Андрей Петрович");
    facts.fullNames = {facts.fullName, QStringLiteral("Лесовик Андрей Петрович")};
    facts.registered = QDate(2011, 2, 10);
    facts.stateCode = QStringLiteral("1");
    facts.stateText = QStringLiteral("Действующий");
    facts.registeringBody = QStringLiteral("Гомельский городской исполнительный комитет");
    facts.currentBody = facts.registeringBody;
    facts.addresses = {QStringLiteral("246029, Беларусь, г. Гомель, ул. Речная, д. 8, кв. 4"),
                       QStringLiteral("246050, Беларусь, г. Гомель, ул. Луговая, д. 21")};
    facts.phones = QStringLiteral("+375 29 600-00-44");
    facts.email = QStringLiteral("kovalchuk@example.by");
    facts.activityCodes = {QStringLiteral("47190")};
    facts.activityNames = {QStringLiteral("Прочая розничная торговля")};
    facts.eventCodes = {QStringLiteral("21601"), QStringLiteral("22000"), QStringLiteral("11100")};
    // Event 7103 starts at 2018-09-01T21:00 UTC, which is already 02.09.2018 in Minsk.
    facts.lastEventDate = QDate(2018, 9, 2);
    facts.taxStatusCode = QStringLiteral("1");
    facts.taxStatusText = QStringLiteral("Действующий");
    return facts;
}
} // namespace

Facts facts(const Options& options)
{
    Facts facts = options.kind == Kind::SoleTrader      ? soleTrader()
                  : options.kind == Kind::InLiquidation ? inLiquidation()
                                                        : legalEntity();
    // Each list has its current or newest entry first, so keeping one entry matches the one object
    // that registerBody() sends. lastEventDate needs no change, because the newest event is the
    // one that stays.
    if (options.shape == Shape::Objects) {
        facts.fullNames = facts.fullNames.mid(0, 1);
        facts.addresses = facts.addresses.mid(0, 1);
        facts.activityCodes = facts.activityCodes.mid(0, 1);
        facts.activityNames = facts.activityNames.mid(0, 1);
        facts.eventCodes = facts.eventCodes.mid(0, 1);
    }
    return facts;
}
} // namespace EntityAnswers
