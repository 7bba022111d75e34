/*
 * Keeps the watched list in a database, together with the progress of a monitoring pass and the
 * digest still to be sent. The constructor migrates the schema before anything else, and the
 * methods then run their statements over that one connection. Writes made of several statements
 * share a StoreTransaction that has to be committed, and changes to the list are announced inside
 * it. A pass runs from beginPass(), which fills monitor_pending, through storeCheck(), which takes
 * off each entry as it is checked, to finishPass(), which empties the rest. tryHoldPasses() and
 * releasePasses() are meant to stand around that sequence.
 */
#include "watchstore/SqlWatchStore.h"

#include "storage/StoreQuery.h"
#include "storage/StoreTime.h"
#include "watchstore/ChangeRecords.h"
#include "watchstore/OutboxRecords.h"
#include "watchstore/StoreChangeListener.h"
#include "watchstore/StoreSchema.h"
#include "watchstore/WatchNote.h"

#include <QHash>
#include <QSqlQuery>

#include <stdexcept>

namespace
{
// The days of a pass are stored as text in this form and parsed with it again in passState(), so
// another form would make the days already stored unreadable.
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// The advisory lock's key: one for every copy of the program and monitor on the database.
constexpr qint64 passLockKey = 0x5645435452495301; // "VECTRIS" and 1
// Only an entry whose last check failed looks further than its own row: at its last check that answered,
// and at the failed snapshot for why.
const QString knownVerdictColumn =
    QStringLiteral("CASE WHEN last_failed <> 0 THEN (SELECT c.verdict FROM checks c WHERE c.entry_id = entries.id "
                   "AND c.failed = 0 ORDER BY c.checked_at DESC, c.id DESC LIMIT 1) ELSE last_verdict END");
// Without an ELSE this is NULL for an entry whose last check answered, and entries() reads it only
// for the failed ones. Both column texts name the table entries itself, so they fit only a query
// that gives it no alias.
const QString failedSnapshotColumn = QStringLiteral(
    "CASE WHEN last_failed <> 0 THEN (SELECT s.body FROM snapshots s WHERE s.id = entries.last_check_snapshot_id) END");
} // namespace

SqlWatchStore::SqlWatchStore(std::unique_ptr<StoreConnection> connection, SqlDialect dialect)
    : m_connection(std::move(connection))
    , m_dialect(dialect)
{
    // The statements of the other methods expect the migrated tables, so this comes first. db()
    // goes through m_connection, which the initializer list has already set.
    StoreSchema::migrate(db(), m_dialect);
    // Read after the migration and kept: schemaVersion() returns this value without asking the
    // database again.
    m_version = StoreSchema::version(db(), m_dialect);
}

QList<WatchEntry> SqlWatchStore::entries() const
{
    const QString what = QStringLiteral("прочитать список контрагентов");
    // The columns are read by position below, so this list and the numbers given to query.value()
    // must change together. The two computed columns come last, as 11 and 12.
    QSqlQuery query = StoreQuery::prepare(db(),
                                          QStringLiteral("SELECT id, number, note, added_at, last_checked_at, "
                                                         "last_failed, last_verdict, changed_check_id, changed_at, "
                                                         "change_seen, name, %1, %2 FROM entries ORDER BY id")
                                              .arg(knownVerdictColumn, failedSnapshotColumn),
                                          what);
    StoreQuery::exec(query, what);
    QList<WatchEntry> list;
    // It holds positions in the list, not pointers, because the list may move its entries as it
    // grows.
    QHash<qint64, qsizetype> changedBy; // the entry that shows a check's changes
    while (query.next()) {
        WatchEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.number = query.value(1).toString();
        entry.note = query.value(2).toString();
        entry.added = StoreTime::fromColumn(query.value(3));
        entry.lastChecked = StoreTime::fromColumn(query.value(4));
        entry.lastFailed = query.value(5).toInt() != 0;
        entry.lastVerdict = Verdicts::fromCode(query.value(6).toString());
        // The entry is appended only at the end of this round, so the present size is the position
        // it will get.
        if (!query.value(7).isNull())
            changedBy.insert(query.value(7).toLongLong(), list.size());
        entry.changedAt = StoreTime::fromColumn(query.value(8));
        entry.changeSeen = query.value(9).toInt() != 0;
        entry.name = query.value(10).toString();
        entry.knownVerdict = Verdicts::fromCode(query.value(11).toString());
        if (entry.lastFailed)
            entry.failure = Snapshot::fromJson(query.value(12).toString().toUtf8()).failure;
        list.append(std::move(entry));
    }
    // With no entry naming a changed check there is nothing to fetch, and the second query is
    // spared.
    if (changedBy.isEmpty())
        return list;
    // Every entry's last changes in one query.
    QSqlQuery records = StoreQuery::prepare(db(),
                                            QStringLiteral("SELECT %1 FROM check_changes r JOIN entries e "
                                                           "ON e.changed_check_id = r.check_id ORDER BY r.id")
                                                .arg(ChangeRecords::columns()),
                                            what);
    // Keyed by check id. The check an entry names here need not be its last one: storeCheck()
    // moves changed_check_id only when a check found changes.
    const QHash<qint64, QList<SnapshotChange>> changes = ChangeRecords::read(records, what);
    for (auto at = changes.cbegin(); at != changes.cend(); ++at) {
        // The list and the records come from two separate queries, so a check stored in between
        // can bring an id the list did not have. Such records are passed over.
        if (const auto row = changedBy.constFind(at.key()); row != changedBy.cend())
            list[*row].changes = at.value();
    }
    return list;
}

int SqlWatchStore::add(const QStringList& numbers)
{
    const QString what = QStringLiteral("добавить контрагентов в список");
    StoreTransaction transaction(db(), m_dialect);
    // A number already listed keeps its row, with its note and the time it was added. ON CONFLICT
    // (number) needs a unique index on that column in the schema.
    QSqlQuery insert = StoreQuery::prepare(db(),
                                           QStringLiteral("INSERT INTO entries (number, note, added_at) "
                                                          "VALUES (?, '', ?) ON CONFLICT (number) DO NOTHING"),
                                           what);
    // Taken once, so all numbers of one call share the same time.
    const QVariant now = StoreTime::toColumn(QDateTime::currentDateTimeUtc());
    int added = 0;
    for (const QString& number : numbers) {
        const QString trimmed = number.trimmed();
        if (trimmed.isEmpty())
            continue;
        insert.bindValue(0, trimmed);
        insert.bindValue(1, now);
        StoreQuery::exec(insert, what);
        // A number already there affects no row and is not counted. With none listed yet, "100", "
        // 100 " and "" give 1: the second is trimmed to the first and conflicts, and the third is
        // skipped.
        added += insert.numRowsAffected() > 0 ? 1 : 0;
    }
    StoreChangeListener::announce(db(), m_dialect);
    transaction.commit();
    return added;
}

void SqlWatchStore::remove(const QList<qint64>& ids)
{
    const QString what = QStringLiteral("удалить контрагентов из списка");
    StoreTransaction transaction(db(), m_dialect);
    // Children first: the change records name their checks, the checks their snapshots, both the entry.
    const QStringList statements = {
        QStringLiteral("DELETE FROM monitor_pending WHERE entry_id = ?"),
        QStringLiteral("DELETE FROM check_changes WHERE check_id IN (SELECT id FROM checks WHERE entry_id = ?)"),
        QStringLiteral("DELETE FROM checks WHERE entry_id = ?"),
        QStringLiteral("DELETE FROM snapshots WHERE entry_id = ?"),
        QStringLiteral("DELETE FROM entries WHERE id = ?"),
    };
    // Each statement runs for all ids before the next is prepared, which keeps the order of the
    // tables for the whole batch. The change records are found through checks, so once the checks
    // were gone that statement would match nothing.
    for (const QString& statement : statements) {
        QSqlQuery query = StoreQuery::prepare(db(), statement, what);
        for (const qint64 id : ids) {
            query.bindValue(0, id);
            StoreQuery::exec(query, what);
        }
    }
    StoreChangeListener::announce(db(), m_dialect);
    transaction.commit();
}

void SqlWatchStore::setNote(qint64 id, const QString& note)
{
    // Whoever sends it: a shared store takes no note that would swell every desktop's reading of the list.
    const QString kept = WatchNote::cleaned(note);
    // The cleaned text is judged, since that is what gets stored. A refused note throws before any
    // statement is prepared, with the problem itself as the message.
    if (const QString problem = WatchNote::problem(kept); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    const QString what = QStringLiteral("сохранить примечание");
    // An id no longer in the list matches no row, and the call then ends without an error.
    QSqlQuery query = StoreQuery::prepare(db(), QStringLiteral("UPDATE entries SET note = ? WHERE id = ?"), what);
    query.addBindValue(StoreQuery::text(kept));
    query.addBindValue(id);
    StoreQuery::exec(query, what);
}

int SqlWatchStore::unseenChanges() const
{
    const QString what = QStringLiteral("прочитать новые изменения");
    // This counts entries, not single changes: storeCheck() resets the flag once for a check,
    // however many changes it found.
    QSqlQuery query =
        StoreQuery::prepare(db(), QStringLiteral("SELECT COUNT(*) FROM entries WHERE change_seen = 0"), what);
    StoreQuery::exec(query, what);
    return query.next() ? query.value(0).toInt() : 0;
}

void SqlWatchStore::markSeen(const QList<qint64>& ids)
{
    const QString what = QStringLiteral("отметить изменения просмотренными");
    StoreTransaction transaction(db(), m_dialect);
    // Only the flag is set. The entry still names its changed check, so entries() goes on giving
    // those changes after they were seen.
    QSqlQuery query =
        StoreQuery::prepare(db(), QStringLiteral("UPDATE entries SET change_seen = 1 WHERE id = ?"), what);
    for (const qint64 id : ids) {
        query.bindValue(0, id);
        StoreQuery::exec(query, what);
    }
    StoreChangeListener::announce(db(), m_dialect);
    transaction.commit();
}

PassState SqlWatchStore::passState() const
{
    const QString what = QStringLiteral("прочитать состояние обхода");
    QSqlQuery query = StoreQuery::prepare(
        db(), QStringLiteral("SELECT passed_through, pass_day FROM monitor_state WHERE id = 1"), what);
    StoreQuery::exec(query, what);
    PassState state;
    // Without the row both days stay as PassState has them by default. An empty text parses to an
    // invalid date, which stands for no such day.
    if (query.next()) {
        state.passedThrough = QDate::fromString(query.value(0).toString(), DayFormat);
        state.underWay = QDate::fromString(query.value(1).toString(), DayFormat);
    }
    // finishPass() empties pass_day, so an invalid day means that no pass is under way, and the
    // pending entries are not looked up.
    if (!state.underWay.isValid())
        return state;
    QSqlQuery pending =
        StoreQuery::prepare(db(), QStringLiteral("SELECT entry_id FROM monitor_pending ORDER BY entry_id"), what);
    StoreQuery::exec(pending, what);
    // The list can be empty while a day is under way: the last entry has been checked, but
    // finishPass() has not yet run.
    while (pending.next())
        state.pending.append(pending.value(0).toLongLong());
    return state;
}

void SqlWatchStore::beginPass(const QDate& day, const QList<qint64>& ids)
{
    const QString what = QStringLiteral("записать начало обхода");
    StoreTransaction transaction(db(), m_dialect);
    QSqlQuery clear(db());
    // Entries left from a pass that was not finished go first, or they would be counted into the
    // new one.
    StoreQuery::run(clear, QStringLiteral("DELETE FROM monitor_pending"), what);
    QSqlQuery insert = StoreQuery::prepare(
        db(), QStringLiteral("INSERT INTO monitor_pending (entry_id) VALUES (?) ON CONFLICT (entry_id) DO NOTHING"),
        what);
    // An id given twice is stored once, thanks to the conflict clause.
    for (const qint64 id : ids) {
        insert.bindValue(0, id);
        StoreQuery::exec(insert, what);
    }
    // This is an update, so the row with id 1 must already exist. passed_through is left alone:
    // the last finished day stays known while the new pass runs.
    QSqlQuery state =
        StoreQuery::prepare(db(), QStringLiteral("UPDATE monitor_state SET pass_day = ? WHERE id = 1"), what);
    state.addBindValue(day.toString(DayFormat));
    StoreQuery::exec(state, what);
    // The list and its day are committed together, so a program started again after a break does
    // not find one without the other.
    transaction.commit();
}

void SqlWatchStore::finishPass(const QDate& day)
{
    const QString what = QStringLiteral("записать конец обхода");
    StoreTransaction transaction(db(), m_dialect);
    QSqlQuery clear(db());
    // Entries not yet checked are dropped as well and are not remembered as left over, so this
    // belongs at the very end of a pass.
    StoreQuery::run(clear, QStringLiteral("DELETE FROM monitor_pending"), what);
    // One statement moves both days. After a pass begun and finished for 2026-03-12,
    // passed_through is "2026-03-12" and pass_day is empty, which passState() reads as nothing
    // under way.
    QSqlQuery state = StoreQuery::prepare(
        db(), QStringLiteral("UPDATE monitor_state SET passed_through = ?, pass_day = '' WHERE id = 1"), what);
    state.addBindValue(day.toString(DayFormat));
    StoreQuery::exec(state, what);
    transaction.commit();
}

// storeCheck() fills the outbox, and only for an entry that was still pending: a check made
// outside a pass adds nothing to the digest.
DigestOutbox SqlWatchStore::digestOutbox() const
{
    return OutboxRecords::read(db(), QStringLiteral("прочитать неотправленную сводку"));
}

void SqlWatchStore::clearDigestOutbox(qint64 throughId)
{
    OutboxRecords::clear(db(), throughId, QStringLiteral("отметить сводку отправленной"));
}

bool SqlWatchStore::tryHoldPasses()
{
    // SQLite has no advisory locks, so there the right is granted without asking the database.
    if (m_dialect.isSqlite())
        return true;
    const QString what = QStringLiteral("занять право на обход");
    // This call does not wait: if another session holds the key, the answer is false at once. The
    // lock belongs to the session and not to a transaction, so it outlives the commits of a pass
    // and ends with the connection at the latest.
    QSqlQuery query = StoreQuery::prepare(db(), QStringLiteral("SELECT pg_try_advisory_lock(?)"), what);
    query.addBindValue(passLockKey);
    StoreQuery::exec(query, what);
    return query.next() && query.value(0).toBool();
}

void SqlWatchStore::releasePasses()
{
    if (m_dialect.isSqlite())
        return;
    const QString what = QStringLiteral("вернуть право на обход");
    // It has to run over the connection that took the lock, with the same key, because PostgreSQL
    // lets only the holding session give it back. A lock taken twice must be given back twice.
    QSqlQuery query = StoreQuery::prepare(db(), QStringLiteral("SELECT pg_advisory_unlock(?)"), what);
    query.addBindValue(passLockKey);
    StoreQuery::exec(query, what);
}
