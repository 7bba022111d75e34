/*
 * Builds the JSON array of a period call and serves it under a path prefix. body() gathers the
 * entities' own events, then the bulk rows of fullDay(), then the caller's rows, holding each
 * group to the same period. install() reads the period from the end of the path and builds the
 * answer anew for each request.
 */
#include "tests/support/JournalAnswers.h"

#include "registers/MinskDay.h"
#include "tests/support/EntityAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// A journal row as the period call gives it: the row of getEventByRegNum and the entity's number.
QJsonObject row(const QString& number, const QDate& day, int id)
{
    // Minsk is at UTC+3, so its midnight is 21:00 UTC of the day before: 1 July 2025 is written as
    // 2025-06-30T21:00:00.000+00:00.
    return QJsonObject{
        {QStringLiteral("ngrn"), number.toLongLong()},
        {QStringLiteral("ngr04004"), id},
        {QStringLiteral("nsi00223"),
         QJsonObject{{QStringLiteral("nkop"), 21600},
                     {QStringLiteral("vnop"), QStringLiteral("Изменение места нахождения")}}},
        // Midnight in Minsk as the register writes it.
        {QStringLiteral("dfrom"),
         day.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T21:00:00.000+00:00")},
    };
}
} // namespace

namespace JournalAnswers
{
QDate fullDay()
{
    return QDate(2025, 7, 1);
}

QByteArray body(const QDate& from, const QDate& to, const QHash<QDate, QStringList>& more)
{
    QJsonArray rows;
    using Kind = EntityAnswers::Kind;
    for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation, Kind::SoleTrader}) {
        const QString number = EntityAnswers::facts({kind}).number;
        const QJsonArray events =
            QJsonDocument::fromJson(EntityAnswers::registerBody(RegisterCall::Events, {kind})).array();
        for (const auto& event : events) {
            // Both ends of the period count: a row dated on from or on to is kept.
            const QDate day = MinskDay::of(event[QStringLiteral("dfrom")].toString());
            if (day < from || day > to)
                continue;
            QJsonObject withNumber = event.toObject();
            withNumber.insert(QStringLiteral("ngrn"), number.toLongLong());
            rows.append(withNumber);
        }
    }
    if (from <= fullDay() && fullDay() <= to) {
        // Numbers run from 100000000 to 100017493 in steps of 7 and ids from 900000 to 902499, so
        // no two of these rows share either.
        for (int i = 0; i < 2500; ++i)
            rows.append(row(QString::number(100000000 + i * 7), fullDay(), 900000 + i));
    }
    for (auto day = more.cbegin(); day != more.cend(); ++day) {
        if (day.key() < from || day.key() > to)
            continue;
        // Ids start at 800001 again for each day, so rows of different days can share one.
        int id = 800000;
        for (const QString& number : day.value())
            rows.append(row(number, day.key(), ++id));
    }
    // No rows give no bytes rather than "[]", which is how install() knows to answer 204.
    return rows.isEmpty() ? QByteArray() : QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

void install(LoopbackServer& server, const QHash<QDate, QStringList>& more)
{
    server.onPrefix("/api/v2/egr/getEventByPeriod/", [more](const RecordedRequest& request) {
        // A path that stops at the prefix yields "getEventByPeriod" and an empty text here;
        // neither is a date, so it ends in 400.
        const QList<QByteArray> parts = request.path().split('/');
        const QDate from = QDate::fromString(QString::fromLatin1(parts.value(parts.size() - 2)), DateFormat);
        const QDate to = QDate::fromString(QString::fromLatin1(parts.value(parts.size() - 1)), DateFormat);
        if (!from.isValid() || !to.isValid())
            return LoopbackServer::status(400, "Bad Request");
        const QByteArray rows = body(from, to, more);
        return rows.isEmpty() ? LoopbackServer::status(204, "No Content")
                              : LoopbackServer::text(rows, "application/json;charset=UTF-8");
    });
}
} // namespace JournalAnswers
