/*
 * Keeps the progress of a pass over the list in the database, so that a pass cut short can be
 * taken up again. Beginning a pass stores its day and the entries to check; reading the state
 * gives both back; finishing clears them and moves the passed-through day on. The state lives in
 * the row of monitor_state with id 1 and in monitor_pending, and each change to the two is one
 * transaction. A separate lock decides which copy of the program may run passes.
 */
#include "watchstore/SqlWatchStore.h"

#include "storage/StoreQuery.h"

#include <QSqlQuery>

namespace
{
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// The advisory lock's key: one for every copy of the program and monitor on the database.
constexpr qint64 passLockKey = 0x5645435452495301; // "VECTRIS" and 1
} // namespace

PassState SqlWatchStore::passState() const
{
    const QString what = QStringLiteral("прочитать состояние обхода");
    QSqlQuery query = StoreQuery::prepare(
        db(), QStringLiteral("SELECT passed_through, pass_day FROM monitor_state WHERE id = 1"), what);
    StoreQuery::exec(query, what);
    PassState state;
    if (query.next()) {
        state.passedThrough = QDate::fromString(query.value(0).toString(), DayFormat);
        state.underWay = QDate::fromString(query.value(1).toString(), DayFormat);
    }
    // Without a valid pass day no pass is under way, so monitor_pending is not read and the
    // pending list stays empty.
    if (!state.underWay.isValid())
        return state;
    QSqlQuery pending =
        StoreQuery::prepare(db(), QStringLiteral("SELECT entry_id FROM monitor_pending ORDER BY entry_id"), what);
    StoreQuery::exec(pending, what);
    while (pending.next())
        state.pending.append(pending.value(0).toLongLong());
    return state;
}

// Replaces whatever an earlier pass left pending. passed_through is untouched here: it moves only
// in finishPass. A repeated id is stored once, so 7, 9, 7 leaves two rows.
void SqlWatchStore::beginPass(const QDate& day, const QList<qint64>& ids)
{
    const QString what = QStringLiteral("записать начало обхода");
    StoreTransaction transaction(db(), m_dialect);
    QSqlQuery clear(db());
    StoreQuery::run(clear, QStringLiteral("DELETE FROM monitor_pending"), what);
    QSqlQuery insert = StoreQuery::prepare(
        db(), QStringLiteral("INSERT INTO monitor_pending (entry_id) VALUES (?) ON CONFLICT (entry_id) DO NOTHING"),
        what);
    for (const qint64 id : ids) {
        insert.bindValue(0, id);
        StoreQuery::exec(insert, what);
    }
    QSqlQuery state =
        StoreQuery::prepare(db(), QStringLiteral("UPDATE monitor_state SET pass_day = ? WHERE id = 1"), what);
    state.addBindValue(day.toString(DayFormat));
    StoreQuery::exec(state, what);
    transaction.commit();
}

void SqlWatchStore::finishPass(const QDate& day)
{
    const QString what = QStringLiteral("записать конец обхода");
    StoreTransaction transaction(db(), m_dialect);
    QSqlQuery clear(db());
    StoreQuery::run(clear, QStringLiteral("DELETE FROM monitor_pending"), what);
    QSqlQuery state = StoreQuery::prepare(
        db(), QStringLiteral("UPDATE monitor_state SET passed_through = ?, pass_day = '' WHERE id = 1"), what);
    state.addBindValue(day.toString(DayFormat));
    StoreQuery::exec(state, what);
    transaction.commit();
}

bool SqlWatchStore::tryHoldPasses()
{
    if (m_dialect.isSqlite())
        return true;
    const QString what = QStringLiteral("занять право на обход");
    // Answers at once instead of waiting. The lock belongs to the database session, so it lasts
    // until it is unlocked or the connection ends, whatever transactions commit meanwhile.
    QSqlQuery query = StoreQuery::prepare(db(), QStringLiteral("SELECT pg_try_advisory_lock(?)"), what);
    query.addBindValue(passLockKey);
    StoreQuery::exec(query, what);
    return query.next() && query.value(0).toBool();
}

// Must run on the connection that took the lock, as PostgreSQL lets only the holding session
// unlock it.
void SqlWatchStore::releasePasses()
{
    if (m_dialect.isSqlite())
        return;
    const QString what = QStringLiteral("вернуть право на обход");
    QSqlQuery query = StoreQuery::prepare(db(), QStringLiteral("SELECT pg_advisory_unlock(?)"), what);
    query.addBindValue(passLockKey);
    StoreQuery::exec(query, what);
}
