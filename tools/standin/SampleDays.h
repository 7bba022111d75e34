#pragma once

#include "tools/standin/SampleHistories.h"
#include "tools/standin/SampleRegisters.h"

#include <QString>

// The stand-in registers move on in time, so that a demo shows what a later check finds. Day 1 is how
// they have always answered. From day 2 on three partners have changed, in both registers alike: one
// went into liquidation (its state, the decision and its event), one moved (a new seat and its event),
// one was renamed (a new name and its event).
namespace SampleDays
{
// The day the stand-in answers as; 1 until set.
int day();
// Days below 1 count as 1, days beyond the last change as its day.
void setDay(int day);
// The last day that changes anything.
int lastDay();

// The day of the changes, as the register's journal dates them ("dd.MM.yyyy").
QString changeDate();
QString liquidatingNumber();
QString movedNumber();
QString renamedNumber();

// The entity as it stands on the day, given its day-1 self; day 1 leaves it as it is.
SampleRegisters::Entity entityOn(const SampleRegisters::Entity& dayOne, int day);
// The history as it stands on the entity's day, given the day-1 history.
void moveOn(const SampleRegisters::Entity& entity, SampleHistories::History& history);
} // namespace SampleDays
