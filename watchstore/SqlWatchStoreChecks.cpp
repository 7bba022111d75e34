// The checks of an entry: storing one, its last snapshot and its timeline.
#include "watchstore/SqlWatchStore.h"

#include "storage/StoreQuery.h"
#include "storage/StoreTime.h"
#include "watchstore/ChangeRecords.h"
#include "watchstore/OutboxRecords.h"
#include "watchstore/StoreChangeListener.h"

#include <QHash>
#include <QSqlQuery>

#include <stdexcept>

namespace
{
// What the entry's row says of its last check.
struct LastCheck
{
    QVariant snapshot;     // the snapshot the last check referenced
    QVariant goodSnapshot; // the last snapshot of a check that did not fail
    bool failed = false;
    QString number;
    QString name;
};

LastCheck readLastCheck(const QSqlDatabase& db, qint64 id, const QString& what)
{
    QSqlQuery query = StoreQuery::prepare(
        db,
        QStringLiteral("SELECT last_check_snapshot_id, last_good_snapshot_id, last_failed, number, name FROM entries "
                       "WHERE id = ?"),
        what);
    query.addBindValue(id);
    StoreQuery::exec(query, what);
    if (!query.next())
        throw std::runtime_error(
            QStringLiteral("Не удалось %1: контрагента нет в списке (его удалили?).").arg(what).toStdString());
    return {query.value(0), query.value(1), query.value(2).toInt() != 0, query.value(3).toString(),
            query.value(4).toString()};
}

// Compared as values, not as text: a snapshot an earlier version wrote lacks the members added since, which
// read as not known, so an equal check of today's is not stored again.
bool sameSnapshot(const QSqlDatabase& db, const QVariant& snapshotId, const Snapshot& snapshot, const QString& what)
{
    if (snapshotId.isNull())
        return false;
    QSqlQuery query = StoreQuery::prepare(db, QStringLiteral("SELECT body FROM snapshots WHERE id = ?"), what);
    query.addBindValue(snapshotId);
    StoreQuery::exec(query, what);
    return query.next() && Snapshot::fromJson(query.value(0).toString().toUtf8()) == snapshot;
}
} // namespace

void SqlWatchStore::storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot, Verdict verdict,
                               const QList<SnapshotChange>& changes)
{
    const QString what = QStringLiteral("сохранить проверку");
    StoreTransaction transaction(db(), m_dialect);
    const LastCheck last = readLastCheck(db(), id, what);
    const bool failed = snapshot.failed();
    // A good check is compared with the last good snapshot; a failure only with a failure just before it,
    // so a register that stays silent is kept once, and a good snapshot is never replaced by a failure.
    const QVariant candidate = failed ? (last.failed ? last.snapshot : QVariant()) : last.goodSnapshot;
    QVariant snapshotId = candidate;
    if (!sameSnapshot(db(), candidate, snapshot, what)) {
        QSqlQuery insert = StoreQuery::prepare(
            db(), m_dialect.insertStatement(QStringLiteral("INSERT INTO snapshots (entry_id, body) VALUES (?, ?)")),
            what);
        insert.addBindValue(id);
        insert.addBindValue(QString::fromUtf8(snapshot.toJson()));
        snapshotId = m_dialect.insertReturningKey(insert, what);
    }

    // A failed check says nothing of what changed.
    const QList<SnapshotChange> checkChanges = failed ? QList<SnapshotChange>() : changes;
    QSqlQuery check = StoreQuery::prepare(
        db(),
        m_dialect.insertStatement(QStringLiteral("INSERT INTO checks (entry_id, checked_at, snapshot_id, failed, "
                                                 "verdict) VALUES (?, ?, ?, ?, ?)")),
        what);
    check.addBindValue(id);
    check.addBindValue(StoreTime::toColumn(checkedAt));
    check.addBindValue(snapshotId);
    check.addBindValue(failed ? 1 : 0);
    check.addBindValue(Verdicts::code(verdict));
    const qint64 checkId = m_dialect.insertReturningKey(check, what);
    ChangeRecords::insert(db(), checkId, checkChanges, what);

    // The entry's row keeps what the list shows, so reading the list never looks at the checks.
    QString update = QStringLiteral("UPDATE entries SET last_checked_at = ?, last_failed = ?, last_verdict = ?, "
                                    "last_check_snapshot_id = ?");
    const QString name = snapshot.name.isEmpty() ? snapshot.taxName : snapshot.name;
    if (!failed)
        update += QStringLiteral(", last_good_snapshot_id = ?, name = ?");
    if (!checkChanges.isEmpty())
        update += QStringLiteral(", changed_check_id = ?, changed_at = ?, change_seen = 0");
    QSqlQuery entry = StoreQuery::prepare(db(), update + QStringLiteral(" WHERE id = ?"), what);
    entry.addBindValue(StoreTime::toColumn(checkedAt));
    entry.addBindValue(failed ? 1 : 0);
    entry.addBindValue(Verdicts::code(verdict));
    entry.addBindValue(snapshotId);
    if (!failed) {
        entry.addBindValue(snapshotId);
        entry.addBindValue(StoreQuery::text(name));
    }
    if (!checkChanges.isEmpty()) {
        entry.addBindValue(checkId);
        entry.addBindValue(StoreTime::toColumn(checkedAt));
    }
    entry.addBindValue(id);
    StoreQuery::exec(entry, what);
    // A pass that was to check the entry has done so, whoever stored the check; what it found is the
    // pass's news, kept until a digest takes it.
    QSqlQuery pending =
        StoreQuery::prepare(db(), QStringLiteral("DELETE FROM monitor_pending WHERE entry_id = ?"), what);
    pending.addBindValue(id);
    StoreQuery::exec(pending, what);
    if (pending.numRowsAffected() > 0)
        OutboxRecords::add(db(), last.number, name.isEmpty() ? last.name : name, checkChanges, what);
    StoreChangeListener::announce(db(), m_dialect);
    transaction.commit();
}

bool SqlWatchStore::lastSnapshot(qint64 id, Snapshot* snapshot) const
{
    const QString what = QStringLiteral("прочитать последний снимок");
    QSqlQuery query = StoreQuery::prepare(db(),
                                          QStringLiteral("SELECT s.body FROM entries e JOIN snapshots s "
                                                         "ON s.id = e.last_good_snapshot_id WHERE e.id = ?"),
                                          what);
    query.addBindValue(id);
    StoreQuery::exec(query, what);
    if (!query.next())
        return false;
    if (snapshot)
        *snapshot = Snapshot::fromJson(query.value(0).toString().toUtf8());
    return true;
}

QList<CheckRecord> SqlWatchStore::timeline(qint64 id) const
{
    const QString what = QStringLiteral("прочитать историю проверок");
    QSqlQuery changesQuery =
        StoreQuery::prepare(db(),
                            QStringLiteral("SELECT %1 FROM check_changes r JOIN checks c "
                                           "ON c.id = r.check_id WHERE c.entry_id = ? ORDER BY r.id")
                                .arg(ChangeRecords::columns()),
                            what);
    changesQuery.addBindValue(id);
    const QHash<qint64, QList<SnapshotChange>> changes = ChangeRecords::read(changesQuery, what);

    QSqlQuery query = StoreQuery::prepare(db(),
                                          QStringLiteral("SELECT c.id, c.checked_at, c.verdict, c.snapshot_id, s.body "
                                                         "FROM checks c JOIN snapshots s ON s.id = c.snapshot_id "
                                                         "WHERE c.entry_id = ? ORDER BY c.checked_at, c.id"),
                                          what);
    query.addBindValue(id);
    StoreQuery::exec(query, what);
    // Most checks share a snapshot with the one before: each is read once.
    QHash<qint64, Snapshot> read;
    QList<CheckRecord> records;
    while (query.next()) {
        const qint64 snapshotId = query.value(3).toLongLong();
        auto found = read.find(snapshotId);
        if (found == read.end())
            found = read.insert(snapshotId, Snapshot::fromJson(query.value(4).toString().toUtf8()));
        CheckRecord record;
        record.checkedAt = StoreTime::fromColumn(query.value(1));
        record.snapshot = *found;
        record.verdict = Verdicts::fromCode(query.value(2).toString())
                             .value_or(record.snapshot.failed() ? Verdict::Error : Verdict::Undetermined);
        record.changes = changes.value(query.value(0).toLongLong());
        records.append(std::move(record));
    }
    return records;
}
