/*
 * Gathers the events of the sample entities that fall in a period, both ends included, into one
 * JSON list, and adds a block of computed rows when the period touches one set day.
 */
#include "tools/standin/SampleJournal.h"

#include "tools/standin/SampleHistories.h"
#include "tools/standin/SampleRegisters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
// Midnight in Minsk as the register writes it (UTC+3 since 2011).
QString stamp(const QDate& day)
{
    // 01.07.2025 becomes 2025-06-30T21:00:00.000+00:00.
    return day.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T21:00:00.000+00:00");
}

QJsonObject row(const QString& number, int id, int code, const QString& name, const QDate& day)
{
    return QJsonObject{
        {QStringLiteral("ngrn"), number.toLongLong()},
        {QStringLiteral("ngr04004"), id},
        {QStringLiteral("nsi00223"), QJsonObject{{QStringLiteral("nkop"), code}, {QStringLiteral("vnop"), name}}},
        {QStringLiteral("dfrom"), stamp(day)},
    };
}
} // namespace

namespace SampleJournal
{
QDate cutShortDay()
{
    return QDate(2025, 7, 1);
}

QByteArray periodAnswer(const QDate& from, const QDate& to)
{
    QJsonArray rows;
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities()) {
        int id = 0;
        for (const SampleHistories::Event& event : SampleHistories::of(entity).events) {
            // Counted before the date test, so an event keeps its id whatever period is asked: the
            // first of 191000015 is 1501.
            ++id;
            const QDate day = QDate::fromString(event.date, QStringLiteral("dd.MM.yyyy"));
            if (day.isValid() && from <= day && day <= to)
                rows.append(row(entity.number, entity.number.right(5).toInt() * 100 + id, event.code, event.name, day));
        }
    }
    // A longer period that includes this day gets the whole block as well, after the entities' own
    // rows.
    if (from <= cutShortDay() && cutShortDay() <= to) {
        for (int i = 0; i < 2500; ++i)
            rows.append(row(QString::number(400000000 + i), 700000 + i, 21600,
                            QStringLiteral("Изменение места нахождения"), cutShortDay()));
    }
    // Empty bytes, not an empty list, stand for a period without events.
    return rows.isEmpty() ? QByteArray() : QJsonDocument(rows).toJson(QJsonDocument::Compact);
}
} // namespace SampleJournal
