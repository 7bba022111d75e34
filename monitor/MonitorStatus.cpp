/*
 * Reports the state of the list and of its passes without starting one. run() copies the entries
 * and the pass state out of the store, gather() combines them with the monitor's record into one
 * Status, and text() or json() renders it. Both renderings draw on the same Status, so rules about
 * days and counts belong in gather(), where they hold for both. Passes are reckoned in Minsk days,
 * and the day arithmetic rests on a day's journal being whole once that day has ended.
 */
#include "MonitorStatus.h"

#include "MonitorRecord.h"
#include "PassSummary.h"
#include "registers/MinskDay.h"
#include "registers/ProgramFiles.h"
#include "storage/StoreLocations.h"
#include "watchstore/MonitorPass.h"

#include <QDir>
#include <QJsonDocument>

namespace
{
using PassSummary::dayText;

QJsonValue isoOrNull(const QDate& day)
{
    // An invalid day becomes JSON null, so its key stays in the object.
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue();
}

// What the list and the monitor's record tell; the registers are not asked.
struct Status
{
    QString location;
    QDate today;
    int watched = 0;
    int neverChecked = 0;
    int failing = 0; // numbers whose last check failed
    PassState pass;
    // The last finished pass: the numbers it checked in full and those of them that failed; from the
    // monitor's record of that pass, else the checks the list holds from after its day ended.
    int lastChecked = 0;
    // Counted among lastChecked, unlike `failing`, which covers the whole list whenever the check
    // was made.
    int lastFailed = 0;
    QDate nextJournalDay; // the day the next pass reads first
    QDate readableFrom;   // the Minsk day from which that day's journal is whole
    // True when a cut-off pass waits to be continued or when readableFrom has come.
    bool dueNow = false;
    QDate passDay;     // the day the next pass is for
    int dueInTurn = 0; // numbers the next pass checks in full by their turn, events or not
    std::optional<MonitorRecord> lastRun;
};

QString locationText(const StoreLocation& location)
{
    // SQLite lists are shown with their full path, and an empty sqliteFile is resolved to the
    // program's default file, so the user sees where the list lies.
    if (location.kind == StoreLocation::Kind::Sqlite)
        return QStringLiteral("SQLite: ")
               + QDir::toNativeSeparators(location.sqliteFile.isEmpty() ? ProgramFiles::databaseFile()
                                                                        : location.sqliteFile);
    return StoreLocations::describe(location);
}

Status gather(const MonitorSetup& setup, const QList<WatchEntry>& entries, const PassState& pass,
              std::optional<MonitorRecord> lastRun)
{
    Status status;
    status.location = locationText(setup.location);
    status.today = MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch());
    status.watched = int(entries.size());
    status.pass = pass;
    status.lastRun = std::move(lastRun);
    for (const WatchEntry& entry : entries) {
        status.neverChecked += entry.lastChecked.isValid() ? 0 : 1;
        status.failing += entry.lastFailed ? 1 : 0;
        // A pass for a day runs once the day has ended.
        if (pass.passedThrough.isValid() && entry.lastChecked.isValid()
            && MinskDay::ofUtcMsecs(entry.lastChecked.toMSecsSinceEpoch()) > pass.passedThrough) {
            // With passedThrough on 10 March, a check made on 11 March counts and one made on 10
            // March does not. This takes in each check made since then, whatever started it, so it
            // is an estimate that the record below replaces when it fits.
            ++status.lastChecked;
            status.lastFailed += entry.lastFailed ? 1 : 0;
        }
    }
    if (status.lastRun) {
        const QJsonObject summary = status.lastRun->summary;
        // The record is used only if its run completed and was for the very day the store holds as
        // passed. After a run that failed, or one for another day, the counts from the entries
        // stand.
        if (summary.value(QStringLiteral("ran")).toBool()
            && summary.value(QStringLiteral("day")).toString() == pass.passedThrough.toString(Qt::ISODate)) {
            status.lastChecked = summary.value(QStringLiteral("checked")).toInt();
            status.lastFailed = summary.value(QStringLiteral("failed")).toInt();
        }
    }
    // Before the first pass the reading begins with yesterday, which makes readableFrom today and
    // a pass possible at once.
    status.nextJournalDay = pass.passedThrough.isValid() ? pass.passedThrough.addDays(1) : status.today.addDays(-1);
    status.readableFrom = status.nextJournalDay.addDays(1);
    status.dueNow = pass.underWay.isValid() || status.readableFrom <= status.today;
    // A pass made now is for the last day that has ended; one made later, for the first day it reads.
    status.passDay = status.dueNow ? status.today.addDays(-1) : status.nextJournalDay;
    // A second loop over the entries, because isDue() needs passDay, which is known only now.
    for (const WatchEntry& entry : entries)
        status.dueInTurn += MonitorPass::isDue(entry, status.passDay, setup.options.fullCheckDays) ? 1 : 0;
    return status;
}

QString lastRunText(const MonitorRecord& record)
{
    const QJsonObject summary = record.summary;
    QString text = QStringLiteral("Последний запуск монитора: %1 — ")
                       .arg(record.ranAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    const int code = summary.value(QStringLiteral("exitCode")).toInt();
    // A summary without "ran" reads as false, so it is told as a pass that did not run.
    if (!summary.value(QStringLiteral("ran")).toBool())
        return text
               + QStringLiteral("обход не выполнен (код %1): %2")
                     .arg(code)
                     .arg(summary.value(QStringLiteral("failure")).toString());
    // The summary holds the day in ISO form: "2025-03-10" is shown as "10.03.2025".
    return text
           + QStringLiteral("обход за %1 выполнен (код %2): проверено полностью %3, не удалось проверить %4.")
                 .arg(QDate::fromString(summary.value(QStringLiteral("day")).toString(), Qt::ISODate)
                          .toString(QStringLiteral("dd.MM.yyyy")))
                 .arg(code)
                 .arg(summary.value(QStringLiteral("checked")).toInt())
                 .arg(summary.value(QStringLiteral("failed")).toInt());
}

QString text(const Status& status)
{
    QStringList lines;
    lines << QStringLiteral("Список: %1 — номеров %2, ещё не проверялись %3, последняя проверка не удалась у %4.")
                 .arg(status.location)
                 .arg(status.watched)
                 .arg(status.neverChecked)
                 .arg(status.failing);
    if (status.pass.passedThrough.isValid())
        lines << QStringLiteral("Последний обход: за %1; проверено полностью %2, не удалось проверить %3.")
                     .arg(dayText(status.pass.passedThrough))
                     .arg(status.lastChecked)
                     .arg(status.lastFailed);
    else
        lines << QStringLiteral("Обходов списка ещё не было.");
    if (status.pass.underWay.isValid())
        lines << QStringLiteral("Обход за %1 прерван: осталось проверить %2, его продолжит следующий запуск.")
                     .arg(dayText(status.pass.underWay))
                     .arg(status.pass.pending.size());
    if (status.lastRun)
        lines << lastRunText(*status.lastRun);
    QString next;
    // A continued pass has its own day and its own pending numbers, so neither a range of days nor
    // the count of numbers due in turn is given for it.
    if (status.pass.underWay.isValid()) {
        next = QStringLiteral("Следующий обход: можно сейчас — он продолжит прерванный.");
    } else {
        // One day is named alone, several as a range from first to last. A range can come up only
        // when a pass is due, since otherwise passDay equals nextJournalDay.
        const QString days = status.nextJournalDay == status.passDay
                                 ? dayText(status.passDay)
                                 : dayText(status.nextJournalDay) + QStringLiteral("–") + dayText(status.passDay);
        if (status.dueNow)
            next = QStringLiteral("Следующий обход: можно сейчас — журнал ЕГР за %1 полон, день закончился.").arg(days);
        else
            next = QStringLiteral("Следующий обход: с %1 — журнал ЕГР за %2 читается, когда день закончился.")
                       .arg(dayText(status.readableFrom), days);
        next += QStringLiteral(" Полностью будут проверены те, у кого в журнале будут события, и по очереди %1 "
                               "(check --full — все).")
                    .arg(status.dueInTurn);
    }
    lines << next;
    return lines.join(QLatin1Char('\n'));
}

QJsonObject json(const Status& status)
{
    QJsonObject lastRun;
    if (status.lastRun) {
        // The time stays in UTC, as it was recorded, while lastRunText() shows it in local time.
        lastRun = QJsonObject{{QStringLiteral("ranAt"), status.lastRun->ranAt.toString(Qt::ISODate)},
                              {QStringLiteral("summary"), status.lastRun->summary}};
    }
    // Here nextPassFrom is today when a pass is due, not the earlier day from which it was
    // possible: on 14 March in the case worked in gather() it is the 14th, not the 12th. Without a
    // record, lastRun is null and not an empty object.
    return QJsonObject{
        {QStringLiteral("location"), status.location},
        {QStringLiteral("today"), isoOrNull(status.today)},
        {QStringLiteral("watched"), status.watched},
        {QStringLiteral("neverChecked"), status.neverChecked},
        {QStringLiteral("failing"), status.failing},
        {QStringLiteral("lastPassDay"), isoOrNull(status.pass.passedThrough)},
        {QStringLiteral("lastPassChecked"), status.lastChecked},
        {QStringLiteral("lastPassFailed"), status.lastFailed},
        {QStringLiteral("cutOffDay"), isoOrNull(status.pass.underWay)},
        {QStringLiteral("pending"), int(status.pass.pending.size())},
        {QStringLiteral("lastRun"), status.lastRun ? QJsonValue(lastRun) : QJsonValue()},
        {QStringLiteral("nextJournalDay"), isoOrNull(status.nextJournalDay)},
        {QStringLiteral("nextPassDay"), isoOrNull(status.passDay)},
        {QStringLiteral("nextPassFrom"), isoOrNull(status.dueNow ? status.today : status.readableFrom)},
        {QStringLiteral("dueNow"), status.dueNow},
        {QStringLiteral("dueInTurn"), status.dueInTurn},
    };
}
} // namespace

namespace MonitorStatus
{
int run(const MonitorSetup& setup, bool asJson, QTextStream& out, QTextStream& err)
{
    // Declared outside the try block because the store closes at its end; what follows works on
    // these copies.
    QList<WatchEntry> entries;
    PassState pass;
    try {
        QString notice;
        const auto store = WatchStore::open(setup.location, &notice);
        if (!notice.isEmpty())
            err << notice << Qt::endl;
        entries = store->entries();
        pass = store->passState();
    } catch (const std::exception& error) {
        const QString reason =
            QStringLiteral("Не удалось открыть список контрагентов: ") + QString::fromUtf8(error.what());
        err << reason << Qt::endl;
        // The failure sits under the same "status" key as a successful answer, so a script finds
        // one top-level key in both cases, and `err` gets the reason with or without JSON.
        if (asJson)
            out << QJsonDocument(
                       QJsonObject{{QStringLiteral("status"), QJsonObject{{QStringLiteral("failure"), reason}}}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
        return 2;
    }
    // A missing record is not an error: read() then gives nothing, and the status rests on the
    // store alone.
    const Status status = gather(setup, entries, pass, MonitorRecord::read(setup.location));
    if (asJson)
        out << QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("status"), json(status)}}).toJson(QJsonDocument::Compact))
            << Qt::endl;
    else
        out << text(status) << Qt::endl;
    return 0;
}
} // namespace MonitorStatus
