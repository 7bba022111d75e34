/*
 * Builds the rich-text history of one watched entry: a heading, the day it was listed with its
 * note, then a table of its checks, newest first. html() expects the checks oldest first: a
 * forward walk marks which of them are quiet, and a backward walk gives each of the others a full
 * row while a run of quiet ones shrinks to a single row. The helpers return finished markup, so
 * plain text has to be escaped before it reaches row(). Nothing is kept between calls.
 */
#include "watchlist/WatchTimeline.h"

#include "registers/HtmlText.h"
#include "registers/RegisterStates.h"
#include "registers/ShownTime.h"
#include "registers/Verdict.h"
#include "watchstore/SnapshotChanges.h"

#include <QDate>

#include <utility>

namespace
{
using HtmlText::colored;
using HtmlText::escaped;

QString verdictHtml(const CheckRecord& check)
{
    // Asked first, so a failed check shows its failure whatever verdict the record holds. The
    // color is dereferenced without a test: Verdict::Error must keep one.
    if (check.snapshot.failed())
        return colored(Verdicts::text(Verdict::Error) + QStringLiteral(": ") + check.snapshot.failure,
                       *Verdicts::color(Verdict::Error));
    // A verdict may have no color; its text is then only escaped.
    const auto color = Verdicts::color(check.verdict);
    return color ? colored(Verdicts::text(check.verdict), *color) : escaped(Verdicts::text(check.verdict));
}

// Each line in the color of its weight, a stop line marked as in the list.
QString changesHtml(const QList<SnapshotChange>& changes)
{
    QStringList lines;
    for (const SnapshotChange& change : changes) {
        // Worded as a list of one, so that each change can have its own color before the lines are
        // joined.
        const QString line = SnapshotChanges::text({change});
        const auto color = SnapshotChanges::color(change.weight);
        lines.append(color ? colored(line, *color) : escaped(line));
    }
    return lines.join(QStringLiteral("; "));
}

// A snapshot's "yyyy-MM-dd" as "dd.MM.yyyy".
QString day(const QString& isoDay)
{
    // Text that is no ISO date comes back as it was: "2024-03-05" gives "05.03.2024", an empty
    // text stays empty.
    const QDate date = QDate::fromString(isoDay, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : isoDay;
}

QString factsHtml(const Snapshot& snapshot)
{
    QStringList facts;
    const auto add = [&facts](const QString& caption, const QString& value) {
        // An empty value drops the whole fact, caption included, so the callers below need no
        // tests of their own.
        if (!value.isEmpty())
            facts.append(QStringLiteral("%1: %2").arg(caption, escaped(value)));
    };
    add(QStringLiteral("наименование"), snapshot.name.isEmpty() ? snapshot.taxName : snapshot.name);
    add(QStringLiteral("статус ЕГР"), snapshot.stateText);
    add(QStringLiteral("статус МНС"), snapshot.taxStatusText);
    add(QStringLiteral("адрес"), snapshot.address);
    // Trimming drops the joining space when the code or the name is missing; with both missing
    // nothing is left and add() skips the fact.
    add(QStringLiteral("ОКЭД"), (snapshot.activityCode + QLatin1Char(' ') + snapshot.activityName).trimmed());
    if (!snapshot.eventIds.isEmpty())
        facts.append(QStringLiteral("событий в журнале: %1").arg(snapshot.eventIds.size()));
    // Told only where the check had the source: an earlier version's snapshot has neither.
    if (snapshot.barringKnown)
        add(QStringLiteral("госзакупки"), snapshot.barred
                                              ? QStringLiteral("не допускается с ") + day(snapshot.barredSince)
                                              : QStringLiteral("допускается"));
    // Unlike the events above, a count of zero is told too: a known answer of no licences is a
    // fact.
    if (snapshot.licencesKnown)
        add(QStringLiteral("лицензий"), QString::number(snapshot.licenceIds.size()));
    return facts.join(QStringLiteral("; "));
}

// The Russian plural goes by the last digit, except in the teens: 1 and 21 give "проверка", 3 and
// 22 "проверки", 5, 11 and 12 "проверок".
QString checksWord(qsizetype count)
{
    if (count % 10 == 1 && count % 100 != 11)
        return QStringLiteral("проверка");
    if (count % 10 >= 2 && count % 10 <= 4 && (count % 100 < 12 || count % 100 > 14))
        return QStringLiteral("проверки");
    return QStringLiteral("проверок");
}

// Both arguments go in as markup, unescaped here.
QString row(const QString& when, const QString& what)
{
    return QStringLiteral("<tr><td valign=\"top\"><nobr>%1</nobr></td><td>%2</td></tr>").arg(when, what);
}

QString checkRow(const CheckRecord& check)
{
    const QString changes =
        check.changes.isEmpty() ? QString() : QStringLiteral("<br><b>Изменилось:</b> ") + changesHtml(check.changes);
    // One arg() call fills all three places at once, so a "%2" inside a register's text is not
    // taken for a place to fill.
    return row(ShownTime::stamp(check.checkedAt),
               QStringLiteral("%1. %2%3").arg(verdictHtml(check), factsHtml(check.snapshot), changes));
}

// Checks that saw what the one before them saw, newest first, as one line.
QString quietRow(const QList<const CheckRecord*>& quiet)
{
    // The run must not be empty, and comes newest first: first() is the latest check, last() the
    // oldest.
    const QDateTime newest = quiet.first()->checkedAt.toLocalTime();
    // A lone quiet check keeps its time and verdict; only two or more are reduced to a count and
    // their days.
    if (quiet.size() == 1)
        return row(ShownTime::stamp(newest), QStringLiteral("%1. Без изменений.").arg(verdictHtml(*quiet.first())));
    const QDateTime oldest = quiet.last()->checkedAt.toLocalTime();
    const QString days = oldest.date() == newest.date() ? ShownTime::day(newest.date())
                                                        : QStringLiteral("%1 — %2").arg(ShownTime::day(oldest.date()),
                                                                                        ShownTime::day(newest.date()));
    return QStringLiteral("<tr><td colspan=\"2\" style=\"color:gray\">%1 %2 без изменений, %3</td></tr>")
        .arg(quiet.size())
        .arg(checksWord(quiet.size()), days);
}
} // namespace

namespace WatchTimeline
{
QString html(const WatchEntry& entry, const QList<CheckRecord>& checks)
{
    QString html = QStringLiteral("<h3>%1 %2</h3>").arg(escaped(entry.number), escaped(entry.name));
    html += QStringLiteral("<p>В списке с %1.").arg(ShownTime::day(entry.added.toLocalTime().date()));
    if (!entry.note.isEmpty())
        html += QStringLiteral(" Заметка: %1").arg(escaped(entry.note));
    html += QStringLiteral("</p>");
    if (checks.isEmpty())
        return html + QStringLiteral("<p>Ещё не проверялся.</p>");
    // A check is quiet when it answered, saw nothing new, and an earlier check that answered saw the same.
    QList<bool> quiet;
    // False at the start, so the oldest check is never quiet and always gets a full row.
    bool answeredBefore = false;
    // Five checks that answered, saw the same, failed, saw the same and saw a change give false,
    // true, false, true, false: a failure between does not end the comparison with earlier
    // answers.
    for (const CheckRecord& check : checks) {
        quiet.append(!check.snapshot.failed() && check.changes.isEmpty() && answeredBefore);
        answeredBefore = answeredBefore || !check.snapshot.failed();
    }
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    // Points into `checks`, which stays unchanged throughout, so the pointers hold.
    QList<const CheckRecord*> run;
    for (qsizetype at = checks.size() - 1; at >= 0; --at) {
        if (quiet.at(at)) {
            run.append(&checks.at(at));
            continue;
        }
        // The waiting run is newer than this check, so its row goes in first; the exchange leaves
        // the run empty for the next one.
        if (!run.isEmpty())
            html += quietRow(std::exchange(run, {}));
        html += checkRow(checks.at(at));
    }
    if (!run.isEmpty())
        html += quietRow(run);
    return html + QStringLiteral("</table>");
}
} // namespace WatchTimeline
