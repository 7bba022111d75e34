/*
 * Puts the outcome of a pass into words and into JSON, from a PassResult and the Context that
 * completes it. Both text() and ofPass() take their explanation of the journal's days from
 * daysRead(), so the two forms give the same reasons. The first day of the range is not stored: it
 * is worked out from the last day and the number of days. A pass that did not run has no result,
 * so ofFailure() builds its object from the reason alone. Nothing here keeps state or writes
 * anything; printing and the choice of exit code stay with the caller.
 */
#include "PassSummary.h"

#include "watchstore/SnapshotChanges.h"

#include <QJsonArray>

#include <algorithm>

namespace
{
int failedChecks(const PassResult& result)
{
    return int(std::count_if(result.checks.cbegin(), result.checks.cend(),
                             [](const PassCheck& check) { return !check.failure.isEmpty(); }));
}

// Counted apart from failedChecks(): each looks at its own sign, so the numbers in the summary
// need not add up to the number of checks.
int stops(const PassResult& result)
{
    return int(std::count_if(result.checks.cbegin(), result.checks.cend(),
                             [](const PassCheck& check) { return check.hasStop(); }));
}

// journalDays counts the last day too: 3 days ending on the 17th give 17 + (1 - 3), the 15th. Zero
// or less is taken as 1, which gives the day itself and never a day after it.
QDate journalFrom(const PassResult& result)
{
    return result.day.addDays(1 - std::max(1, result.journalDays));
}

// An invalid day becomes JSON null, where toString() alone would give an empty string.
QJsonValue isoOrNull(const QDate& day)
{
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue();
}
} // namespace

namespace PassSummary
{
QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString daysRead(const PassResult& result, const Context& context)
{
    // A resumed pass read no journal, so it leaves before a range is worked out from journalDays.
    if (result.resumed)
        return QStringLiteral("Журнал ЕГР не читался: продолжен обход за %1, прерванный раньше, — проверены "
                              "номера, которые он не успел проверить.")
            .arg(dayText(result.day));
    const QDate from = journalFrom(result);
    const QString days = from == result.day ? dayText(from) : dayText(from) + QStringLiteral("–") + dayText(result.day);
    // The journal of a day grows until the day ends: a pass reads the days that have ended, never today.
    QString text = QStringLiteral("Журнал событий ЕГР прочитан за %1: ").arg(days);
    // Several days were read because the last pass lies further back, so its day is named. This
    // counts on passedBefore being valid here: an invalid day would print as nothing between the
    // brackets.
    if (from != result.day)
        text += QStringLiteral("дни после прошлого обхода (за %1) по ").arg(dayText(context.passedBefore));
    text += QStringLiteral("последний завершившийся день — журнал дня читается, когда день закончился (сегодня %1 "
                           "по минскому времени).")
                .arg(dayText(context.today));
    // Two cases need a further sentence: no pass before, and the same day passed again. With
    // passedBefore the 16th and the day the 17th, neither holds and the text ends here.
    if (!context.passedBefore.isValid())
        text += QStringLiteral(" Это первый обход списка: журнал прочитан только за этот день, а номера, которые ещё "
                               "не проверялись, проверены полностью.");
    else if (context.passedBefore == result.day)
        text += QStringLiteral(" Этот день уже пройден прошлым обходом; его журнал прочитан снова, он мог "
                               "пополниться.");
    return text;
}

QString text(const PassResult& result, const Context& context)
{
    // The order of the arg() calls is the order of the markers: each call fills the lowest ones
    // left. The first call fills %1 and %2 together, then the counts take %3 to %7 one by one.
    QString text =
        QStringLiteral("Обход за %1%2: в списке %3, проверено полностью %4, с изменениями %5, "
                       "с признаками прекращения %6, не удалось проверить %7.")
            .arg(dayText(result.day), result.resumed ? QStringLiteral(" (продолжен после прерванного)") : QString())
            .arg(result.watched)
            .arg(result.checks.size())
            .arg(result.changed().size())
            .arg(stops(result))
            .arg(failedChecks(result));
    text += QLatin1Char('\n') + daysRead(result, context);
    // At most one reason is given. Days received incompletely come before --full, as they force
    // the full check whether or not it was asked for. The last branch explains a pass that checked
    // no one, and keeps silent for an empty list and for a resumed pass.
    if (!result.untrustedDays.isEmpty()) {
        QStringList days;
        for (const QDate& day : result.untrustedDays)
            days.append(dayText(day));
        text += QStringLiteral("\nЖурнал ЕГР за %1 получен не полностью: проверены полностью все номера списка.")
                    .arg(days.join(QStringLiteral(", ")));
    } else if (context.everyNumber) {
        text += QStringLiteral("\nПо запросу (--full) проверены полностью все номера списка.");
    } else if (result.checks.isEmpty() && !result.resumed && result.watched > 0) {
        text += QStringLiteral("\nПолностью проверяются номера с событиями в журнале и те, чья очередь подошла (каждый "
                               "— раз в %1 дн., [monitor] fullCheckDays); в этот раз таких нет. Проверить все "
                               "номера сейчас: vectris-monitor check --full")
                    .arg(context.fullCheckDays);
    }
    // One arg() call takes all three values, so a "%1" inside a partner's name stays as it is.
    for (const PassCheck& check : result.changed())
        text += QStringLiteral("\n%1 %2: %3").arg(check.number, check.name, SnapshotChanges::text(check.changes));
    return text;
}

QJsonObject ofPass(const PassResult& result, const Context& context, int exitCode)
{
    QJsonArray untrusted;
    for (const QDate& day : result.untrustedDays)
        untrusted.append(day.toString(Qt::ISODate));
    // Both ends of the journal are null for a resumed pass, in line with daysRead(). "changed" is
    // a count, while "stop" carries what foundStop() gives, not the count that text() prints.
    return QJsonObject{
        {QStringLiteral("ran"), true},
        {QStringLiteral("exitCode"), exitCode},
        {QStringLiteral("day"), result.day.toString(Qt::ISODate)},
        {QStringLiteral("today"), isoOrNull(context.today)},
        {QStringLiteral("journalFrom"), result.resumed ? QJsonValue() : isoOrNull(journalFrom(result))},
        {QStringLiteral("journalTo"), result.resumed ? QJsonValue() : isoOrNull(result.day)},
        {QStringLiteral("daysRead"), daysRead(result, context)},
        {QStringLiteral("resumed"), result.resumed},
        {QStringLiteral("full"), context.everyNumber},
        {QStringLiteral("watched"), result.watched},
        {QStringLiteral("journalDays"), result.journalDays},
        {QStringLiteral("untrustedDays"), untrusted},
        {QStringLiteral("checked"), int(result.checks.size())},
        {QStringLiteral("failed"), failedChecks(result)},
        {QStringLiteral("changed"), int(result.changed().size())},
        {QStringLiteral("stop"), result.foundStop()},
        {QStringLiteral("mailFailure"), result.mailFailure},
    };
}

QJsonObject ofFailure(const QString& failure, const QDate& today, int exitCode)
{
    // There are no days or counts here, so a reader of the line has to look at "ran" before it
    // asks for them.
    return QJsonObject{
        {QStringLiteral("ran"), false},
        {QStringLiteral("exitCode"), exitCode},
        {QStringLiteral("today"), isoOrNull(today)},
        {QStringLiteral("failure"), failure},
    };
}
} // namespace PassSummary
