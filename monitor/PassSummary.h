#pragma once

#include "watchstore/PassResult.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// What `vectris-monitor check` tells at the end: the summary of a pass as text or as a JSON object, also
// of a pass that could not run, with the days of the journal it read and why those days.
namespace PassSummary
{
// What the pass's result does not hold.
struct Context
{
    QDate today;              // the Minsk day the monitor runs on
    QDate passedBefore;       // the day the list had been passed through before this pass; invalid: never
    int fullCheckDays = 7;    // [monitor] fullCheckDays
    bool everyNumber = false; // check --full
};

// "Обход за 17.12.2026: в списке …", the journal's days and why, why no one was checked where no one was,
// and a line for each partner with changes.
QString text(const PassResult& result, const Context& context);
// Why the pass read the days it read: "Журнал событий ЕГР прочитан за 17.12.2026 — последний
// завершившийся день …".
QString daysRead(const PassResult& result, const Context& context);

// The summary's members, for the line {"summary": {…}}: "ran" true, the exit code, the days and counts.
QJsonObject ofPass(const PassResult& result, const Context& context, int exitCode);
// The same for a pass that did not run: "ran" false, the exit code, "failure" with its reason.
QJsonObject ofFailure(const QString& failure, const QDate& today, int exitCode);

// "17.12.2026".
QString dayText(const QDate& day);
} // namespace PassSummary
