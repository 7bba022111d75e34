/*
 * Queues the changes that checks find until a digest has carried them. Changes go in one row each,
 * are read back oldest id first into a single DigestOutbox, and are deleted up to the id that read
 * reported. That id, throughId, ties reading to clearing: rows with a higher id stay for the next
 * digest.
 */
#include "watchstore/OutboxRecords.h"

#include "storage/StoreQuery.h"
#include "watchstore/ChangeRecords.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace
{
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

namespace OutboxRecords
{
// The day comes from monitor_state inside the INSERT itself, so without a row of id 1 there the
// SELECT yields nothing and no change is queued. The six placeholders follow pass_day, so index 0
// is the number and 5 the new value.
void add(const QSqlDatabase& db, const QString& number, const QString& name, const QList<SnapshotChange>& changes,
         const QString& what)
{
    if (changes.isEmpty())
        return;
    QSqlQuery query = StoreQuery::prepare(
        db,
        QStringLiteral("INSERT INTO mail_outbox (pass_day, number, name, kind, weight, old_value, new_value) "
                       "SELECT pass_day, ?, ?, ?, ?, ?, ? FROM monitor_state WHERE id = 1"),
        what);
    for (const SnapshotChange& change : changes) {
        query.bindValue(0, StoreQuery::text(number));
        query.bindValue(1, StoreQuery::text(name));
        query.bindValue(2, ChangeRecords::code(change.kind));
        query.bindValue(3, ChangeRecords::code(change.weight));
        query.bindValue(4, StoreQuery::text(change.before));
        query.bindValue(5, StoreQuery::text(change.after));
        StoreQuery::exec(query, what);
    }
}

DigestOutbox read(const QSqlDatabase& db, const QString& what)
{
    QSqlQuery query = StoreQuery::prepare(db,
                                          QStringLiteral("SELECT id, pass_day, number, name, kind, weight, old_value, "
                                                         "new_value FROM mail_outbox ORDER BY id"),
                                          what);
    StoreQuery::exec(query, what);
    DigestOutbox outbox;
    while (query.next()) {
        // Rows come in id order, so the last assignment leaves the highest id read.
        outbox.throughId = query.value(0).toLongLong();
        const QDate day = QDate::fromString(query.value(1).toString(), DayFormat);
        // A day that does not parse is left out of the range, but its change is still told.
        if (day.isValid()) {
            // An invalid QDate sorts before every valid one: std::min would keep it, hence the
            // check, while std::max drops it by itself.
            outbox.firstDay = outbox.firstDay.isValid() ? std::min(outbox.firstDay, day) : day;
            outbox.lastDay = std::max(outbox.lastDay, day);
        }
        PartnerChange news;
        news.number = query.value(2).toString();
        news.name = query.value(3).toString();
        // An unknown code falls back to Earlier or Warning, so the row is not lost.
        news.change.kind = ChangeRecords::kindFromCode(query.value(4).toString()).value_or(ChangeKind::Earlier);
        news.change.weight = ChangeRecords::weightFromCode(query.value(5).toString()).value_or(ChangeWeight::Warning);
        news.change.before = query.value(6).toString();
        news.change.after = query.value(7).toString();
        outbox.changes.append(news);
    }
    return outbox;
}

void clear(const QSqlDatabase& db, qint64 throughId, const QString& what)
{
    QSqlQuery query = StoreQuery::prepare(db, QStringLiteral("DELETE FROM mail_outbox WHERE id <= ?"), what);
    query.addBindValue(throughId);
    StoreQuery::exec(query, what);
}
} // namespace OutboxRecords
