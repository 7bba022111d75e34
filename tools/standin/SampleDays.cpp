/*
 * Gives the sample registers a second day, on which one partner goes into liquidation, one moves
 * and one is renamed. The current day is shared by the whole process, but entityOn() and moveOn()
 * do not read it: entityOn() takes a day and stamps it on its copy, and moveOn() goes by that
 * stamp to change the partner's history to match.
 */
#include "tools/standin/SampleDays.h"

#include <QDate>

#include <algorithm>
#include <atomic>

namespace SampleDays
{
namespace
{
using S = QString;

std::atomic<int> current{1};

// The day before a change: where the old row ends.
QString dayBefore(const QString& date)
{
    // 01.12.2026 gives 30.11.2026, so the old row and the new one meet without gap or overlap.
    return QDate::fromString(date, S("dd.MM.yyyy")).addDays(-1).toString(S("dd.MM.yyyy"));
}

SampleHistories::Seat newSeat(const SampleHistories::Seat& former)
{
    SampleHistories::Seat seat = former;
    seat.postcode = S("220089");
    seat.street = S("Промышленная");
    seat.house = S("25");
    seat.premisesKind.clear();
    seat.premises = S("14");
    seat.from = changeDate();
    // moveOn() has already ended the former seat, so the copy carries that end date and must lose
    // it.
    seat.to.clear();
    return seat;
}
} // namespace

int day()
{
    return current.load();
}

void setDay(int day)
{
    // Out of range days go to the nearest end: 0 becomes 1 and 5 becomes 2.
    current.store(std::clamp(day, 1, lastDay()));
}

int lastDay()
{
    return 2;
}

QString changeDate()
{
    return S("01.12.2026");
}

QString liquidatingNumber()
{
    return S("191000069");
}

QString movedNumber()
{
    return S("191000015");
}

QString renamedNumber()
{
    return S("290000014");
}

SampleRegisters::Entity entityOn(const SampleRegisters::Entity& dayOne, int day)
{
    SampleRegisters::Entity entity = dayOne;
    entity.day = std::clamp(day, 1, lastDay());
    if (entity.day < 2)
        return entity;
    if (entity.number == liquidatingNumber()) {
        entity.statusCode = 3;
        entity.statusText = SampleRegisters::statusText(3);
        entity.statusChanged = changeDate();
        entity.statusGround = S("Решение собственника имущества о ликвидации");
    } else if (entity.number == movedNumber()) {
        // newSeat() holds the same address in parts; change both together.
        entity.address = S("г. Минск, ул. Промышленная, д. 25, пом. 14");
    } else if (entity.number == renamedNumber()) {
        entity.shortName = S("ООО \"Бета-Логистик\"");
        entity.fullName = S("Общество с ограниченной ответственностью \"Бета-Логистик\"");
    }
    return entity;
}

void moveOn(const SampleRegisters::Entity& entity, SampleHistories::History& history)
{
    // Expects an entity from entityOn(), whose day and new texts it uses. A second call on the
    // same history would add the rows again.
    if (entity.day < 2)
        return;
    const QString date = changeDate();
    if (entity.number == liquidatingNumber()) {
        history.howLiquidated = S("По решению собственника имущества");
        history.liquidationDecision = S("Решение № 7 от ") + date;
        history.events << SampleHistories::Event{
            31100, S("Принятие решения о ликвидации"), date, S("7"), entity.statusGround, S("01.06.2027")};
    } else if (entity.number == movedNumber()) {
        SampleHistories::Seat& former = history.seats.last();
        former.to = dayBefore(date);
        // newSeat() returns its copy before the append, which may move the rows; former must not
        // be used after it.
        history.seats << newSeat(former);
        history.events << SampleHistories::Event{21600, S("Изменение места нахождения"), date, S("1201")};
    } else if (entity.number == renamedNumber()) {
        history.names.last().to = dayBefore(date);
        history.names << SampleHistories::Name{entity.fullName, entity.shortName, date, {}};
        history.events << SampleHistories::Event{20200, S("Изменение наименования"), date, S("1201")};
    }
}
} // namespace SampleDays
