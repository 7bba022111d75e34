/*
 * Runs one pass over the watched list and blocks until it is over. run() takes the lock in two
 * steps around opening the store, then drives the signal-based MonitorPass in a local event loop
 * and copies its result out. Results go to `out`, while progress, notices and failures go to
 * `err`, which keeps the JSON lines parseable. The early exits of run() go through its `failed`
 * lambda, which keeps a record and then lets refuse() do the telling; a completed pass is
 * summarised and recorded at the end.
 */
#include "MonitorCheck.h"

#include "MonitorRecord.h"
#include "PassSummary.h"
#include "registers/MinskDay.h"
#include "watchstore/PassLock.h"
#include "watchstore/SnapshotChanges.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
QString reasonCode(CheckReason reason)
{
    // There is no default case, so a compiler that checks enum switches can point out a new reason
    // left without a code.
    switch (reason) {
    case CheckReason::Events:
        return QStringLiteral("events");
    case CheckReason::Untrusted:
        return QStringLiteral("untrusted-day");
    case CheckReason::Due:
        return QStringLiteral("due");
    case CheckReason::Resumed:
        return QStringLiteral("resumed");
    case CheckReason::Asked:
        return QStringLiteral("asked");
    }
    return QString();
}

QString line(const QJsonObject& object)
{
    // The compact form holds no line breaks, so one object stays one line; the caller adds the
    // line end.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject checkObject(const PassCheck& check)
{
    QJsonArray changes;
    for (const SnapshotChange& change : check.changes)
        changes.append(SnapshotChanges::describe(change));
    // The same keys are written for each number, with `changes` an empty array when nothing
    // changed, so a reader need not test for them.
    return QJsonObject{
        {QStringLiteral("number"), check.number},
        {QStringLiteral("name"), check.name},
        {QStringLiteral("reason"), reasonCode(check.reason)},
        {QStringLiteral("verdict"), Verdicts::code(check.verdict)},
        {QStringLiteral("verdictText"), Verdicts::text(check.verdict)},
        {QStringLiteral("failure"), check.failure},
        {QStringLiteral("changes"), changes},
        {QStringLiteral("stop"), check.hasStop()},
    };
}

QString summaryLine(const QJsonObject& summary)
{
    // The "summary" key tells this line from the rows of checkObject(), which have no such key.
    return line(QJsonObject{{QStringLiteral("summary"), summary}});
}

// The run is kept for `status`; a record that cannot be written is told and changes nothing else.
void keepRecord(const MonitorSetup& setup, const QJsonObject& summary, QTextStream& err)
{
    const QString failure = MonitorRecord::keep(setup.location, summary);
    if (!failure.isEmpty())
        err << failure << Qt::endl;
}
} // namespace

namespace MonitorCheck
{
int refuse(const QString& reason, const Output& output, QTextStream& out, QTextStream& err, const QString& told)
{
    // `told` changes only the wording on `err`; the JSON line carries the bare reason. No record
    // is kept here, since run() does that before it calls.
    err << (told.isEmpty() ? reason : told) << Qt::endl;
    if (output.json)
        out << summaryLine(PassSummary::ofFailure(reason, MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch()), 2))
            << Qt::endl;
    return 2;
}

int run(const MonitorSetup& setup, const Output& output, QTextStream& out, QTextStream& err)
{
    PassSummary::Context context;
    // Taken once, so a run that goes on past midnight keeps one day throughout its summary.
    context.today = MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch());
    context.fullCheckDays = setup.options.fullCheckDays;
    context.everyNumber = setup.options.everyNumber;
    // Whatever stops the pass ends the output as a pass does: the summary's line, and the record.
    const auto failed = [&](const QString& reason, const QString& told = QString()) {
        keepRecord(setup, PassSummary::ofFailure(reason, context.today, 2), err);
        return refuse(reason, output, out, err, told);
    };
    const QString busy = QStringLiteral("Обход списка уже идёт в другой копии монитора или программы; этот "
                                        "не начат.");
    // The file part of the lock is tried before the store is opened, the store part as soon as
    // there is an open store to pass to it. Either one being held elsewhere gives the same "busy"
    // answer.
    PassLock lock(setup.location);
    if (!lock.tryHoldFile())
        return failed(busy);
    std::unique_ptr<WatchStore> store;
    try {
        QString notice;
        store = WatchStore::open(setup.location, &notice);
        if (!notice.isEmpty())
            err << notice << Qt::endl;
    } catch (const std::exception& error) {
        return failed(QStringLiteral("Не удалось открыть список контрагентов: ") + QString::fromUtf8(error.what()));
    }
    try {
        if (!lock.tryHoldStore(*store))
            return failed(busy);
        // Read before start(), so that it is the state earlier passes left behind.
        context.passedBefore = store->passState().passedThrough;
    } catch (const std::exception& error) {
        return failed(QStringLiteral("Не удалось прочитать список контрагентов: ") + QString::fromUtf8(error.what()));
    }

    MonitorPass pass(*store, setup.settings, setup.options);
    PassResult result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&pass, &MonitorPass::checked, &pass, [&](const PassCheck& check) {
        if (output.json)
            out << line(checkObject(check)) << Qt::endl;
    });
    // Standard output may be read by a script: why every number is checked goes beside it.
    QObject::connect(&pass, &MonitorPass::wholeList, &pass, [&](const QString& why) {
        if (output.progress)
            err << QLatin1Char('\r') << QString(40, QLatin1Char(' ')) << QLatin1Char('\r');
        err << why << Qt::endl;
    });
    int daysRead = 0;
    QObject::connect(&pass, &MonitorPass::journalRead, &pass, [&] {
        // Padding to 40 characters lets a shorter text cover a longer one. "Журнал ЕГР: 3 из 12
        // дн." has 23 characters and "Проверено 3 из 12" has 17; unpadded, the second would leave
        // the first one's last six on the screen.
        if (output.progress)
            err << QStringLiteral("\rЖурнал ЕГР: %1 из %2 дн.")
                       .arg(++daysRead)
                       .arg(pass.journalDaysAsked())
                       .leftJustified(40)
                << Qt::flush;
    });
    QObject::connect(&pass, &MonitorPass::progressChanged, &pass, [&](int done, int total) {
        if (output.progress)
            err << QStringLiteral("\rПроверено %1 из %2").arg(done).arg(total).leftJustified(40) << Qt::flush;
    });
    QObject::connect(&pass, &MonitorPass::finished, &loop, [&](const PassResult& finished) {
        result = finished;
        // quit() has no effect on a loop that is not running yet, so this flag is what keeps
        // exec() from waiting for a signal that already came during start().
        done = true;
        loop.quit();
    });
    pass.start();
    // A pass that cannot begin ends inside start().
    if (!done)
        loop.exec();
    // The progress line is wiped, so that what follows starts on a clean line.
    if (output.progress)
        err << QLatin1Char('\r') << QString(40, QLatin1Char(' ')) << QLatin1Char('\r') << Qt::flush;
    if (!result.ran())
        return failed(result.failure, QStringLiteral("Обход не выполнен: ") + result.failure);
    // Worked out before the summary, because the summary carries the exit code too.
    const int exitCode = result.foundStop() ? 1 : 0;
    const QJsonObject summary = PassSummary::ofPass(result, context, exitCode);
    if (output.json)
        out << summaryLine(summary) << Qt::endl;
    else
        out << PassSummary::text(result, context) << Qt::endl;
    keepRecord(setup, summary, err);
    // The pass is whole without its digest; the user is told that the mail did not go.
    if (!result.mailFailure.isEmpty())
        err << QStringLiteral("Сводка изменений по почте не отправлена: ") << result.mailFailure << Qt::endl;
    return exitCode;
}
} // namespace MonitorCheck
