#pragma once

#include <QByteArray>
#include <QDate>

// The stand-in register's journal over a period (getEventByPeriod/{from}/{to}): every event of the sample
// entities as they stand on the stand-in's day whose date falls in the period, each row with the entity's
// ngrn; on cutShortDay() 2,500 rows of invented numbers, as many as the register gives before an answer
// is cut short.
namespace SampleJournal
{
QDate cutShortDay();

// The rows as JSON; empty for a period without any (the register answers 204).
QByteArray periodAnswer(const QDate& from, const QDate& to);
} // namespace SampleJournal
