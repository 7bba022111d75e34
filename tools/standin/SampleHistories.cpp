/*
 * Builds the names, seats, activities and events kept of one entity beyond its short card. of()
 * picks one of six written-out builders by the entity's number and falls back to listed(), which
 * computes a history from the number's digits. The builders take names, registration day and
 * status details from the entity they are given, so a later day is made by building the day-1
 * history first and letting SampleDays::moveOn change it. Throughout, an empty end date marks the
 * row in force, a row ends the day before its successor starts, and events stand oldest first.
 */
#include "tools/standin/SampleHistories.h"

#include "tools/standin/SampleDays.h"

#include <QDateTime>
#include <QTimeZone>

// The invented histories. Every current seat composes to the entity's tax record address; the first name
// and seat start on its registration day.
namespace SampleHistories
{
namespace
{
using S = QString;

// Contacts that follow from a name: "+375 17 311-00-15", "info@<domain>".
Seat withContacts(Seat seat, const QString& phone, const QString& domain, bool siteAndFax)
{
    // The seat comes in by value and goes out changed, so the helpers nest: city() makes the seat,
    // withPremises() and withContacts() add to it, and dated() closes the chain.
    seat.phones = phone;
    seat.email = S("info@") + domain;
    // The fax is the phone with its last two characters replaced: "+375 17 311-00-15" gives "+375
    // 17 311-00-99". The phone therefore has to end in a two-digit group.
    if (siteAndFax) {
        seat.site = S("www.") + domain;
        seat.fax = phone.left(phone.size() - 2) + S("99");
    }
    return seat;
}

// Region and district stay empty here, and the answers then leave these members out. A seat
// outside a "г." settlement has to be filled by hand, as romashkaAgro() does.
Seat city(const char* postcode, const char* name, const char* streetKind, const char* street, const char* house)
{
    Seat seat;
    seat.postcode = S::fromUtf8(postcode);
    seat.settlementKind = S("г.");
    seat.settlement = S::fromUtf8(name);
    seat.streetKind = S::fromUtf8(streetKind);
    seat.street = S::fromUtf8(street);
    seat.house = S::fromUtf8(house);
    return seat;
}

// Leaving out the end day makes this the seat in force, so just the last seat of a history should
// be dated that way.
Seat dated(Seat seat, const QString& from, const QString& to = {})
{
    seat.from = from;
    seat.to = to;
    return seat;
}

// An empty kind is allowed: the answer then gives the premises number without the nsi00234
// dictionary.
Seat withPremises(Seat seat, const char* kind, const char* number)
{
    seat.premisesKind = S::fromUtf8(kind);
    seat.premises = S::fromUtf8(number);
    return seat;
}

// Shared event names keep the same event worded alike in every journal. The codes are written at
// each use, because one name can go with two of them: Move stands with 21600 and, in
// romashkaPlus(), also with 21601.
const S Registration = S("Государственная регистрация");
const S Head = S("Назначение руководителя");
const S Move = S("Изменение места нахождения");
const S Rename = S("Изменение наименования");
const S LiquidationDecision = S("Принятие решения о ликвидации");
const S Exclusion = S("Исключение из ЕГР");

// The present classifier's main activity, with the older classifier's row before 2016 when the entity
// is older than that.
QList<Activity> activities(const QString& registered, const char* oldCode, const char* oldName, const char* code,
                           const char* name)
{
    // The year alone decides. An entity registered in 2008 gets two rows that meet without a gap,
    // the older up to 31.12.2015 and the present one from 01.01.2016; one registered on 01.01.2016
    // or later gets a single row from its registration day. A date that can't be read has year 0
    // and takes the two-row way.
    const QDate since = QDate::fromString(registered, S("dd.MM.yyyy"));
    if (since.year() >= 2016)
        return {{S::fromUtf8(code), S::fromUtf8(name), false, registered, {}}};
    return {{S::fromUtf8(oldCode), S::fromUtf8(oldName), true, registered, S("31.12.2015")},
            {S::fromUtf8(code), S::fromUtf8(name), false, S("01.01.2016"), {}}};
}

// The sample with the longest history: one rename and two moves. Each change is told twice, as a
// row boundary and as an event, and the dates have to agree: the second name starts on 18.09.2014,
// the day of the Rename event, and the later seats start on the days of the two Move events.
History romashkaPlus(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Минский городской исполнительный комитет");
    // The history calls will give the row in force twice: the three seats below come out as four
    // rows.
    history.repeats = true;
    history.names = {{S("Общество с ограниченной ответственностью \"Полевые цветы\""), S("ООО \"Полевые цветы\""),
                      entity.registered, S("17.09.2014")},
                     {entity.fullName, entity.shortName, S("18.09.2014"), {}}};
    const QString domain = S("romashka-plus.example.by");
    history.seats = {
        dated(withPremises(city("220113", "Минск", "ул.", "Кленовая", "40"), "", "7"), entity.registered,
              S("31.07.2008")),
        dated(withContacts(city("220040", "Минск", "ул.", "Лесная", "8"), S("+375 17 290-00-15"), domain, false),
              S("01.08.2008"), S("11.04.2016")),
        dated(withContacts(withPremises(city("220004", "Минск", "ул.", "Цветочная", "12"), "", "3"),
                           S("+375 17 311-00-15"), domain, true),
              S("12.04.2016")),
    };
    history.activities = activities(entity.registered, "51700", "Прочая оптовая торговля", "46900",
                                    "Неспециализированная оптовая торговля");
    // Keep the rows in date order, since the answers number events by their place in this list. A
    // row put in the middle shifts the ids of those after it.
    history.events = {{11100, Registration, entity.registered, S("0213")},
                      {21700, Head, entity.registered, S("0214")},
                      {21600, Move, S("01.08.2008"), S("0801")},
                      {21700, Head, S("15.03.2013"), S("0315")},
                      {20200, Rename, S("18.09.2014"), S("0918")},
                      {21601, Move, S("12.04.2016"), S("0412")},
                      {21700, Head, S("02.02.2022"), S("0202")}};
    return history;
}

History romashka(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Гомельский городской исполнительный комитет");
    history.howLiquidated = S("По решению собственника имущества");
    history.liquidationDecision = S("Решение № 4 от 10.06.2019");
    // The name and the last seat keep an empty end date although the entity is excluded, so the
    // calls for current rows still have something to answer.
    history.names = {{entity.fullName, entity.shortName, entity.registered, {}}};
    history.seats = {dated(city("246000", "Гомель", "ул.", "Рабочая", "14"), entity.registered, S("19.06.2015")),
                     dated(withContacts(city("246050", "Гомель", "ул.", "Садовая", "5"), S("+375 232 50-00-28"),
                                        S("romashka-gomel.example.by"), false),
                           S("20.06.2015"))};
    history.activities = activities(entity.registered, "52110", "Розничная торговля в неспециализированных магазинах",
                                    "47190", "Прочая розничная торговля в неспециализированных магазинах");
    // The decision's event repeats the number and date of the decision text above, 4 and
    // 10.06.2019, so the two have to be changed together. The exclusion takes its date from the
    // entity instead.
    history.events = {
        {11100, Registration, entity.registered, S("0502")},
        {21700, Head, entity.registered, S("0503")},
        {21600, Move, S("20.06.2015"), S("0620")},
        {31100, LiquidationDecision, S("10.06.2019"), S("4"), S("Решение собственника имущества"), S("10.12.2019")},
        {40100, Exclusion, entity.statusChanged, S("1201"), S("Завершение ликвидации")}};
    return history;
}

History romashkaAgro(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Слуцкий районный исполнительный комитет");
    history.howLiquidated = S("По решению общего собрания акционеров");
    history.liquidationDecision = S("Протокол № 3 от 15.08.2024");
    history.names = {
        {S("Открытое акционерное общество \"Полевое\""), S("ОАО \"Полевое\""), entity.registered, S("30.06.2004")},
        {entity.fullName, entity.shortName, S("01.07.2004"), {}}};
    // Filled by hand because city() would write "г." and knows no region or district.
    Seat seat;
    seat.postcode = S("223610");
    seat.region = S("Минская обл.");
    seat.district = S("Слуцкий р-н");
    seat.settlementKind = S("аг.");
    seat.settlement = S("Полевое");
    seat.streetKind = S("ул.");
    seat.street = S("Центральная");
    seat.house = S("1");
    history.seats = {
        dated(withContacts(seat, S("+375 1795 0-00-30"), S("romashka-agro.example.by"), true), entity.registered)};
    history.activities = activities(entity.registered, "01110", "Выращивание зерновых культур", "01110",
                                    "Выращивание зерновых и зернобобовых культур");
    // The last event takes its date and basis from the entity's status, while the decision text
    // above spells its own date out. A change to the entity's status date needs the same change
    // there.
    history.events = {{11100, Registration, entity.registered, S("0320")},
                      {21700, Head, entity.registered, S("0321")},
                      {20200, Rename, S("01.07.2004"), S("0701")},
                      {21700, Head, S("12.01.2018"), S("0112")},
                      {31100, LiquidationDecision, entity.statusChanged, S("3"), entity.statusGround, S("15.02.2025")}};
    return history;
}

History romashkaVasilek(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Брестский городской исполнительный комитет");
    history.names = {{entity.fullName, entity.shortName, entity.registered, {}}};
    const QString domain = S("romashka-vasilek.example.by");
    history.seats = {
        dated(withContacts(city("224005", "Брест", "ул.", "Вишнёвая", "2"), S("+375 162 20-00-43"), domain, false),
              entity.registered, S("04.05.2014")),
        dated(withContacts(withPremises(city("224030", "Брест", "ул.", "Луговая", "7"), "оф.", "21"),
                           S("+375 162 21-00-43"), domain, true),
              S("05.05.2014")),
    };
    history.activities = activities(entity.registered, "45210", "Общее строительство зданий", "41200",
                                    "Строительство жилых и нежилых зданий");
    // Both insolvency events carry one case number. The first has its own date, the second takes
    // date and ground from the entity's status. No liquidation decision is set, so the base info
    // goes without its liquidation members.
    history.events = {
        {11100, Registration, entity.registered, S("1111")},
        {21700, Head, entity.registered, S("1112")},
        {21600, Move, S("05.05.2014"), S("0505")},
        {50100, S("Возбуждение производства по делу об экономической несостоятельности (банкротстве)"), S("20.01.2025"),
         S("115-6Б/2025"), S("Заявление кредитора")},
        {50200, S("Открытие конкурсного производства"), entity.statusChanged, S("115-6Б/2025"), entity.statusGround}};
    return history;
}

History lyutikRomashka(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Витебский городской исполнительный комитет");
    history.howLiquidated = S("По решению регистрирующего органа");
    history.liquidationDecision = S("Решение № 12 от 10.01.2022");
    history.names = {{S("Общество с ограниченной ответственностью \"Лютик\""), S("ООО \"Лютик\""), entity.registered,
                      S("13.03.2017")},
                     {entity.fullName, entity.shortName, S("14.03.2017"), {}}};
    history.seats = {dated(withContacts(city("210015", "Витебск", "пр-т", "Строителей", "9"), S("+375 212 60-00-56"),
                                        S("lyutik.example.by"), false),
                           entity.registered)};
    history.activities =
        activities(entity.registered, "74140", "Консультирование по вопросам коммерческой деятельности", "70220",
                   "Консультирование по вопросам управления");
    // The exclusion carries the decision's number, 12, as its document, and the journal has no
    // separate event for the decision.
    history.events = {{11100, Registration, entity.registered, S("0625")},
                      {21700, Head, entity.registered, S("0626")},
                      {20200, Rename, S("14.03.2017"), S("0314")},
                      {40100, Exclusion, entity.statusChanged, S("12"), entity.statusGround}};
    return history;
}

History vasilekService(const SampleRegisters::Entity& entity)
{
    History history;
    history.body = S("Гродненский городской исполнительный комитет");
    // This entity has one name, one seat and, when registered from 2016 on, one activity, so those
    // answers come as bare objects. Its three events still come as a list.
    history.objects = true;
    history.names = {{entity.fullName, entity.shortName, entity.registered, {}}};
    history.seats = {dated(withContacts(city("230005", "Гродно", "ул.", "Озёрная", "4"), S("+375 152 70-00-69"),
                                        S("vasilek-service.example.by"), true),
                           entity.registered)};
    // The empty older code and name fit only a registration in 2016 or later, where activities()
    // doesn't use them.
    history.activities = activities(entity.registered, "", "", "95210", "Ремонт бытовой электроники");
    history.events = {{11100, Registration, entity.registered, S("0907")},
                      {21700, Head, entity.registered, S("0908")},
                      {21700, Head, S("03.04.2023"), S("0403")}};
    return history;
}

// The list check's entities: a move for all, a rename for every third, and the journal their state asks
// for. Odd serials answer single rows as objects; every fifth repeats its rows in force.
History listed(const SampleRegisters::Entity& entity)
{
    // Takes the fifth to eighth digits of the number and leaves out the ninth: a number ending in
    // 00075 after its first four digits gives 7. Everything below follows from this serial, so the
    // same number gets the same history on each call. Text that is no number gives 0, which counts
    // as even and as divisible by 3 and 5.
    const int serial = entity.number.mid(4, 4).toInt();
    History history;
    history.body = S("Минский городской исполнительный комитет");
    history.objects = serial % 2 == 1;
    history.repeats = serial % 5 == 0;
    const bool renamed = serial % 3 == 0;
    if (renamed) {
        // Puts the extra word before the last quotation mark, so that "Имя" in quotes becomes "Имя
        // Старт" in quotes. The lambda works on its own copy and leaves the entity's name alone;
        // it relies on the name having a straight closing quote.
        const auto started = [](QString name) { return name.insert(name.lastIndexOf(QLatin1Char('"')), S(" Старт")); };
        history.names << Name{started(entity.fullName), started(entity.shortName), entity.registered, S("30.09.2018")};
    }
    history.names << Name{entity.fullName, entity.shortName, renamed ? S("01.10.2018") : entity.registered, {}};
    const QString domain = S("company-%1.example.by").arg(serial);
    // House numbers run from 1 to 90: serial 89 gives 90 and serial 90 starts again at 1.
    const QString house = QString::number(serial % 90 + 1);
    Seat former = city("220075", "Минск", "ул.", "Заводская", "1");
    former.house = QString::number(serial % 40 + 1);
    Seat current = city("220033", "Минск", "ул.", "Складская", "1");
    current.house = house;
    // The serial's last four digits as two padded pairs: 1234 gives "12-34" and 7 gives "00-07".
    // The padding keeps the two-digit ending that withContacts() cuts off for the fax.
    const QString lines =
        S("%1-%2").arg(serial / 100 % 100, 2, 10, QLatin1Char('0')).arg(serial % 100, 2, 10, QLatin1Char('0'));
    history.seats = {
        dated(withContacts(former, S("+375 17 250-") + lines, domain, false), entity.registered, S("14.05.2019")),
        dated(withContacts(current, S("+375 17 260-") + lines, domain, serial % 2 == 0), S("15.05.2019"))};
    history.activities = activities(entity.registered, "51700", "Прочая оптовая торговля", "46900",
                                    "Неспециализированная оптовая торговля");
    history.events = {{11100, Registration, entity.registered, S("%1").arg(serial)},
                      {21700, Head, entity.registered, S("%1-1").arg(serial)},
                      {21600, Move, S("15.05.2019"), S("%1-2").arg(serial)}};
    // Position 2 is after registration and head and before the move, because the rename of
    // 01.10.2018 is older than the move of 15.05.2019. Appending it would break the oldest-first
    // order.
    if (renamed)
        history.events.insert(2, {20200, Rename, S("01.10.2018"), S("%1-3").arg(serial)});
    // Status 3 gets the decision alone, status 5 the exclusion alone, and status 2 both, with the
    // decision added first so that the journal stays in order.
    if (entity.statusCode == 2 || entity.statusCode == 3) {
        history.howLiquidated = S("По решению собственника имущества");
        history.liquidationDecision = S("Решение № %1 от 01.03.2024").arg(serial % 50 + 1);
        history.events << Event{
            31100, LiquidationDecision, S("01.03.2024"), S("%1-4").arg(serial), entity.statusGround, S("01.09.2024")};
    }
    if (entity.statusCode == 2 || entity.statusCode == 5)
        history.events << Event{40100, Exclusion, entity.statusChanged, S("%1-5").arg(serial), entity.statusGround};
    return history;
}
} // namespace

History of(const SampleRegisters::Entity& entity)
{
    // A later day's history is the first day's, moved on.
    if (entity.day > 1) {
        // The builders put the entity's own names and dates into the rows. Given the changed
        // entity, they would show a new name as in force since the old one's start, so the day-1
        // entity is looked up and moveOn() then applies the changes.
        const SampleRegisters::Entity* first = SampleRegisters::answeredEntity(entity.number, 1);
        History history = of(first != nullptr ? *first : SampleDays::entityOn(entity, 1));
        SampleDays::moveOn(entity, history);
        return history;
    }
    using Make = History (*)(const SampleRegisters::Entity&);
    static const QList<std::pair<QString, Make>> samples = {
        {S("191000015"), romashkaPlus},    {S("191000028"), romashka},       {S("191000030"), romashkaAgro},
        {S("191000043"), romashkaVasilek}, {S("191000056"), lyutikRomashka}, {S("191000069"), vasilekService},
    };
    for (const auto& [number, make] : samples) {
        if (number == entity.number)
            return make(entity);
    }
    // Any number outside the table gets a computed history, so of() has no failing case.
    return listed(entity);
}

QString stamp(const QString& day)
{
    // Midnight of 15.05.2019 in Minsk becomes 2019-05-14T21:00:00.000+00:00. With the zone
    // database, winter days before 2011 come out at 22:00, since Minsk was then two hours ahead;
    // the fallback always takes off three. A day that can't be read gives an empty string.
    static const QTimeZone minsk("Europe/Minsk");
    const QDate date = QDate::fromString(day, S("dd.MM.yyyy"));
    if (!date.isValid())
        return QString();
    // Without the zone database: Minsk's offset since 2011.
    const QDateTime midnight = minsk.isValid() ? QDateTime(date, QTime(0, 0), minsk).toUTC()
                                               : QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(-3 * 3600);
    // The offset is written as plain text, so the moment must already be in UTC here.
    return midnight.toString(S("yyyy-MM-ddTHH:mm:ss.zzz+00:00"));
}
} // namespace SampleHistories
