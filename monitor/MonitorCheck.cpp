#include "MonitorCheck.h"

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
    switch (reason) {
    case CheckReason::Events:
        return QStringLiteral("events");
    case CheckReason::Untrusted:
        return QStringLiteral("untrusted-day");
    case CheckReason::Due:
        return QStringLiteral("due");
    case CheckReason::Resumed:
        return QStringLiteral("resumed");
    }
    return QString();
}

QString line(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject checkObject(const PassCheck& check)
{
    QJsonArray changes;
    for (const SnapshotChange& change : check.changes)
        changes.append(SnapshotChanges::describe(change));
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

QString summaryText(const PassResult& result)
{
    int failed = 0;
    int stops = 0;
    for (const PassCheck& check : result.checks) {
        failed += check.failure.isEmpty() ? 0 : 1;
        stops += check.hasStop() ? 1 : 0;
    }
    QString text = QStringLiteral("Обход за %1%2: в списке %3, проверено полностью %4, с изменениями %5, "
                                  "с признаками прекращения %6, не удалось проверить %7.")
                       .arg(result.day.toString(QStringLiteral("dd.MM.yyyy")),
                            result.resumed ? QStringLiteral(" (продолжен после прерванного)") : QString())
                       .arg(result.watched)
                       .arg(result.checks.size())
                       .arg(result.changed().size())
                       .arg(stops)
                       .arg(failed);
    if (!result.untrustedDays.isEmpty())
        text += QStringLiteral(" Журнал ЕГР неполон за %1 дн.: проверены все.").arg(result.untrustedDays.size());
    for (const PassCheck& check : result.changed())
        text += QStringLiteral("\n%1 %2: %3").arg(check.number, check.name, SnapshotChanges::text(check.changes));
    return text;
}

QJsonObject summaryObject(const PassResult& result)
{
    QJsonArray untrusted;
    for (const QDate& day : result.untrustedDays)
        untrusted.append(day.toString(Qt::ISODate));
    return QJsonObject{{QStringLiteral("summary"), QJsonObject{
                                                       {QStringLiteral("day"), result.day.toString(Qt::ISODate)},
                                                       {QStringLiteral("resumed"), result.resumed},
                                                       {QStringLiteral("watched"), result.watched},
                                                       {QStringLiteral("journalDays"), result.journalDays},
                                                       {QStringLiteral("untrustedDays"), untrusted},
                                                       {QStringLiteral("checked"), int(result.checks.size())},
                                                       {QStringLiteral("changed"), int(result.changed().size())},
                                                       {QStringLiteral("stop"), result.foundStop()},
                                                       {QStringLiteral("mailFailure"), result.mailFailure},
                                                   }}};
}
} // namespace

namespace MonitorCheck
{
int run(const MonitorSetup& setup, const Output& output, QTextStream& out, QTextStream& err)
{
    const QString busy = QStringLiteral("Обход списка уже идёт в другой копии монитора или программы; этот "
                                        "не начат.");
    PassLock lock(setup.location);
    if (!lock.tryHoldFile()) {
        err << busy << Qt::endl;
        return 2;
    }
    std::unique_ptr<WatchStore> store;
    try {
        QString notice;
        store = WatchStore::open(setup.location, &notice);
        if (!notice.isEmpty())
            err << notice << Qt::endl;
        if (!lock.tryHoldStore(*store)) {
            err << busy << Qt::endl;
            return 2;
        }
    } catch (const std::exception& error) {
        err << QStringLiteral("Не удалось открыть список контрагентов: ") << QString::fromUtf8(error.what())
            << Qt::endl;
        return 2;
    }

    MonitorPass pass(*store, setup.settings, setup.options);
    PassResult result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&pass, &MonitorPass::checked, &pass, [&](const PassCheck& check) {
        if (output.json)
            out << line(checkObject(check)) << Qt::endl;
    });
    int daysRead = 0;
    QObject::connect(&pass, &MonitorPass::journalRead, &pass, [&] {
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
    if (!result.ran()) {
        err << QStringLiteral("Обход не выполнен: ") << result.failure << Qt::endl;
        return 2;
    }
    if (output.json)
        out << line(summaryObject(result)) << Qt::endl;
    else
        out << summaryText(result) << Qt::endl;
    // The pass is whole without its digest; the user is told that the mail did not go.
    if (!result.mailFailure.isEmpty())
        err << QStringLiteral("Сводка изменений по почте не отправлена: ") << result.mailFailure << Qt::endl;
    return result.foundStop() ? 1 : 0;
}
} // namespace MonitorCheck
