/*
 * Brings a database of any older version up to the wanted one, a version at a time. The plain
 * steps are lists of SQL statements, built by a function per version and run in their order;
 * version 3 has code of its own because it must work on the stored data outside SQL. The number in
 * schema_version picks the next step and is raised in the same transaction, so a step and its
 * number are committed together.
 */
#include "watchstore/StoreSchema.h"

#include "storage/SqlDialect.h"
#include "storage/StoreQuery.h"
#include "watchstore/StoreSchemaThree.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace
{
// The version row starts at 0 because migrate() only updates it: without a row the UPDATE would
// touch nothing and the database would read as version 0 for ever.
QStringList versionOne(const SqlDialect& dialect)
{
    const QString key = dialect.keyColumn();
    return {
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"),
        QStringLiteral("CREATE TABLE entries (id %1, number TEXT NOT NULL UNIQUE, note TEXT NOT NULL DEFAULT '', "
                       "added_at BIGINT NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE TABLE checks (id %1, entry_id BIGINT NOT NULL REFERENCES entries (id), "
                       "checked_at BIGINT NOT NULL, failed INTEGER NOT NULL, verdict TEXT NOT NULL, "
                       "changes TEXT NOT NULL, seen INTEGER NOT NULL, snapshot TEXT NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE INDEX checks_by_entry ON checks (entry_id, checked_at)"),
    };
}

// The newest check of the entry among the checks of version 1 that match `condition`.
QString lastOldCheck(const QString& column, const QString& condition = QString())
{
    // The condition goes inside the inner MAX(id), so it narrows which checks compete for newest
    // instead of testing the newest one afterwards. It must begin with " AND". Where no check
    // matches, the result is NULL.
    return QStringLiteral("(SELECT v.%1 FROM checks_v1 v WHERE v.id = (SELECT MAX(id) FROM checks_v1 "
                          "WHERE entry_id = entries.id%2))")
        .arg(column, condition);
}

// Finds the snapshots row that holds the body of the entry's newest matching old check. Old checks
// have no snapshot id, so entry and body together are the key; the SELECT DISTINCT that fills
// snapshots makes that pair unique, which lets this subquery yield one value.
QString snapshotOf(const QString& condition = QString())
{
    return QStringLiteral("(SELECT s.id FROM snapshots s, checks_v1 v WHERE v.id = (SELECT MAX(id) FROM checks_v1 "
                          "WHERE entry_id = entries.id%1) AND s.entry_id = v.entry_id AND s.body = v.snapshot)")
        .arg(condition);
}

QStringList versionTwo(const SqlDialect& dialect)
{
    const QString key = dialect.keyColumn();
    // Take an entry with check 3 good and changed, 5 good with no changes, and 8 failed. No
    // condition picks 8, `good` picks 5 and `changed` picks 3, so the last check, the last good
    // snapshot and the last change may come from three different checks.
    const QString good = QStringLiteral(" AND failed = 0");
    const QString changed = QStringLiteral(" AND failed = 0 AND changes <> ''");
    // The order matters: snapshots are filled while the old table is still called checks, the
    // rename then frees that name, and the copy joins the old rows to their snapshots. The checks
    // get new ids, given out in the old order, so a greater id still means a later check, as
    // version 3 relies on.
    QStringList steps = {
        QStringLiteral("CREATE TABLE snapshots (id %1, entry_id BIGINT NOT NULL REFERENCES entries (id), "
                       "body TEXT NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE INDEX snapshots_by_entry ON snapshots (entry_id)"),
        // Equal snapshots of one entry become one.
        QStringLiteral("INSERT INTO snapshots (entry_id, body) SELECT DISTINCT entry_id, snapshot FROM checks"),
        QStringLiteral("ALTER TABLE checks RENAME TO checks_v1"),
        QStringLiteral("CREATE TABLE checks (id %1, entry_id BIGINT NOT NULL REFERENCES entries (id), "
                       "checked_at BIGINT NOT NULL, snapshot_id BIGINT NOT NULL REFERENCES snapshots (id), "
                       "failed INTEGER NOT NULL, verdict TEXT NOT NULL, changes TEXT NOT NULL)")
            .arg(key),
        QStringLiteral("INSERT INTO checks (entry_id, checked_at, snapshot_id, failed, verdict, changes) "
                       "SELECT v.entry_id, v.checked_at, s.id, v.failed, v.verdict, v.changes FROM checks_v1 v "
                       "JOIN snapshots s ON s.entry_id = v.entry_id AND s.body = v.snapshot ORDER BY v.id"),
    };
    // The entry's last check and last change, kept on its row from now on.
    const QStringList columns = {
        QStringLiteral("last_checked_at BIGINT"),
        QStringLiteral("last_failed INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("last_verdict TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("last_check_snapshot_id BIGINT"),
        QStringLiteral("last_good_snapshot_id BIGINT"),
        QStringLiteral("changes TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("changed_at BIGINT"),
        QStringLiteral("change_seen INTEGER NOT NULL DEFAULT 1"),
        // The name the last good check found; a list moved from the first version has it after its next check.
        QStringLiteral("name TEXT NOT NULL DEFAULT ''"),
    };
    // A statement for each column, as SQLite adds only one per ALTER TABLE. The NOT NULL columns
    // carry defaults because existing rows need a value at once.
    for (const QString& column : columns)
        steps.append(QStringLiteral("ALTER TABLE entries ADD COLUMN ") + column);
    // COALESCE covers entries whose subquery finds no check, since those columns are NOT NULL. An
    // entry never checked keeps NULL times and snapshot ids, and its change_seen becomes 1, so it
    // shows no unseen change.
    steps.append(QStringLiteral("UPDATE entries SET last_checked_at = %1, last_failed = COALESCE(%2, 0), "
                                "last_verdict = COALESCE(%3, ''), last_check_snapshot_id = %4, "
                                "last_good_snapshot_id = %5, changes = COALESCE(%6, ''), changed_at = %7, "
                                "change_seen = COALESCE(%8, 1)")
                     .arg(lastOldCheck(QStringLiteral("checked_at")), lastOldCheck(QStringLiteral("failed")),
                          lastOldCheck(QStringLiteral("verdict")), snapshotOf(), snapshotOf(good),
                          lastOldCheck(QStringLiteral("changes"), changed),
                          lastOldCheck(QStringLiteral("checked_at"), changed),
                          lastOldCheck(QStringLiteral("seen"), changed)));
    // Only after the UPDATE above, whose subqueries read checks_v1.
    steps.append(QStringLiteral("DROP TABLE checks_v1"));
    steps.append(QStringLiteral("CREATE INDEX checks_by_entry_time ON checks (entry_id, checked_at)"));
    return steps;
}

// The last day passed through, the day of a pass under way (empty when none), and that pass's entries
// still to check.
QStringList versionFour()
{
    // The row with id 1 is made here because the store's pass methods only update it and never
    // insert it.
    return {
        QStringLiteral("CREATE TABLE monitor_state (id INTEGER PRIMARY KEY, passed_through TEXT NOT NULL DEFAULT '', "
                       "pass_day TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("INSERT INTO monitor_state (id) VALUES (1)"),
        QStringLiteral("CREATE TABLE monitor_pending (entry_id BIGINT PRIMARY KEY REFERENCES entries (id))"),
    };
}

// The digest's news not yet mailed, a change a row, with the partner's number and name as they were, so
// that a partner taken off the list meanwhile is still told.
QStringList versionFive(const SqlDialect& dialect)
{
    return {
        QStringLiteral("CREATE TABLE mail_outbox (id %1, pass_day TEXT NOT NULL, number TEXT NOT NULL, "
                       "name TEXT NOT NULL DEFAULT '', kind TEXT NOT NULL, weight TEXT NOT NULL, "
                       "old_value TEXT NOT NULL DEFAULT '', new_value TEXT NOT NULL DEFAULT '')")
            .arg(dialect.keyColumn()),
    };
}

// Must not be asked for version 3, which migrate() handles itself: whatever is not 1, 4 or 5 falls
// through to version 2's statements. A new version therefore needs a branch of its own here.
QStringList stepTo(int version, const SqlDialect& dialect)
{
    if (version == 5)
        return versionFive(dialect);
    if (version == 4)
        return versionFour();
    return version == 1 ? versionOne(dialect) : versionTwo(dialect);
}

int readVersion(QSqlDatabase& db, const SqlDialect& dialect)
{
    if (!dialect.hasTable(db, QStringLiteral("schema_version")))
        return 0;
    QSqlQuery query(db);
    StoreQuery::run(query, QStringLiteral("SELECT MAX(version) FROM schema_version"),
                    QStringLiteral("прочитать версию базы"));
    // MAX over an empty table still returns a row, holding NULL, which toInt() turns into 0.
    return query.next() ? query.value(0).toInt() : 0;
}
} // namespace

int StoreSchema::version(QSqlDatabase& db, const SqlDialect& dialect)
{
    return readVersion(db, dialect);
}

void StoreSchema::migrate(QSqlDatabase& db, const SqlDialect& dialect, int target)
{
    // Each round makes one step and commits it. From version 2 to target 5 the rounds commit 3, 4
    // and 5, and a fourth reads 5 and returns without running a step. If a later step throws, the
    // versions committed before it stay.
    for (;;) {
        StoreTransaction transaction(db, dialect);
        dialect.lockForMigration(db);
        // Read inside the transaction: another copy of the program may have just migrated it.
        const int current = readVersion(db, dialect);
        // Tested before the target: a database at version 6 would otherwise pass `current >=
        // target` and return quietly, to be used by a program that does not know its tables.
        if (current > latest)
            throw std::runtime_error(QStringLiteral("Список контрагентов сохранён более новой версией программы "
                                                    "(версия базы %1, программа знает до %2). Обновите программу.")
                                         .arg(current)
                                         .arg(latest)
                                         .toStdString());
        if (current >= target)
            return;
        const int next = current + 1;
        if (next == 3) {
            StoreSchemaThree::migrate(db, dialect);
        } else {
            QSqlQuery query(db);
            for (const QString& statement : stepTo(next, dialect))
                StoreQuery::run(query, statement, QStringLiteral("обновить устройство базы до версии %1").arg(next));
        }
        // Prepared after the step's statements, because on an empty database schema_version exists
        // only once version 1's statements have run.
        QSqlQuery setVersion = StoreQuery::prepare(db, QStringLiteral("UPDATE schema_version SET version = ?"),
                                                   QStringLiteral("записать версию базы"));
        setVersion.addBindValue(next);
        StoreQuery::exec(setVersion, QStringLiteral("записать версию базы"));
        transaction.commit();
    }
}
