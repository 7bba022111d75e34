#pragma once

#include "tests/support/LoopbackServer.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>

// The state register's journal over a period (getEventByPeriod/{from}/{to}, dates as dd.MM.yyyy), as the
// loopback server answers it: every journal row of EntityAnswers' three entities whose day falls in the
// period, each with its ngrn; and on fullDay() 2,500 rows of invented numbers, as many as the service
// gives before it cuts an answer short.
namespace JournalAnswers
{
QDate fullDay();

// The rows of the period: the fixture's own, the full day's, and `more` (numbers by day) besides.
QByteArray body(const QDate& from, const QDate& to, const QHash<QDate, QStringList>& more = {});

// Answers the period calls; 204 for a period without rows, 400 for dates it cannot read.
void install(LoopbackServer& server, const QHash<QDate, QStringList>& more = {});
} // namespace JournalAnswers
