/*
 * Rewrites the rows of version 2 into codes and records. The verdicts and changes cannot be worked
 * out in SQL, so the stored snapshots are read into memory, parsed and judged or compared there,
 * and the results written back. The old text columns are dropped last, since the conversion and
 * the entries' update still read them. Everything uses the caller's connection and leaves the
 * commit to the caller.
 */
#include "watchstore/StoreSchemaThree.h"

#include "registers/Verdict.h"
#include "storage/SqlDialect.h"
#include "storage/StoreQuery.h"
#include "watchstore/ChangeRecords.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace
{
const QString What = QStringLiteral("обновить устройство базы до версии 3");

void run(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery query(db);
    for (const QString& statement : statements)
        StoreQuery::run(query, statement, What);
}

// Every check of a snapshot has the verdict the snapshot makes: the words stored before are not read.
// The codes go through a table of their own, so that the checks are updated in one statement rather
// than searched once a snapshot.
void verdictsAsCodes(QSqlDatabase& db)
{
    run(db, {QStringLiteral("CREATE TABLE snapshot_verdicts (snapshot_id BIGINT PRIMARY KEY, verdict TEXT NOT NULL)")});
    QSqlQuery snapshots = StoreQuery::prepare(db, QStringLiteral("SELECT id, body FROM snapshots"), What);
    StoreQuery::exec(snapshots, What);
    // Gathered in full before the first insert, so that no write runs in the middle of the SELECT.
    QList<std::pair<qint64, QString>> codes;
    while (snapshots.next()) {
        // A failed snapshot gets the error verdict directly; verdictOf() is asked only about the
        // others.
        const Snapshot snapshot = Snapshot::fromJson(snapshots.value(1).toString().toUtf8());
        codes.append({snapshots.value(0).toLongLong(),
                      Verdicts::code(snapshot.failed() ? Verdict::Error : WatchCalls::verdictOf(snapshot))});
    }
    QSqlQuery insert = StoreQuery::prepare(
        db, QStringLiteral("INSERT INTO snapshot_verdicts (snapshot_id, verdict) VALUES (?, ?)"), What);
    for (const auto& [id, code] : codes) {
        insert.bindValue(0, id);
        insert.bindValue(1, code);
        StoreQuery::exec(insert, What);
    }
    // A check whose snapshot has no row in the helper table gets 'undetermined', as the verdict
    // column is NOT NULL. The helper table is dropped once it has been used.
    run(db, {QStringLiteral("UPDATE checks SET verdict = COALESCE((SELECT v.verdict FROM snapshot_verdicts v "
                            "WHERE v.snapshot_id = checks.snapshot_id), 'undetermined')"),
             QStringLiteral("DROP TABLE snapshot_verdicts")});
}

// A line the comparison of today does not make again, kept as it was shown: its weight read once from
// the stop mark it began with.
SnapshotChange earlierLine(const QString& line)
{
    // Only the beginning of the text decides the weight. "‼ abc" becomes a Stop change holding
    // "abc", the mark and its space cut off; a text starting with "ОКЭД" is a Notice and any other
    // a Warning, both kept whole.
    const QString stopMark = QStringLiteral("‼ ");
    if (line.startsWith(stopMark))
        return {ChangeKind::Earlier, ChangeWeight::Stop, QString(), line.mid(stopMark.size())};
    const bool notice = line.startsWith(QStringLiteral("ОКЭД"));
    return {ChangeKind::Earlier, notice ? ChangeWeight::Notice : ChangeWeight::Warning, QString(), line};
}

// What the comparison needs of a changed check once the query that found it has been read through.
// `line` is the old text, used only when comparing yields nothing.
struct ChangedCheck
{
    qint64 id = 0;
    qint64 entryId = 0;
    QString line;
    Snapshot snapshot;
};

// The changes a check named, compared again against the snapshot of the good check stored before it.
void changesAsRecords(QSqlDatabase& db)
{
    QSqlQuery changed = StoreQuery::prepare(db,
                                            QStringLiteral("SELECT c.id, c.entry_id, c.changes, s.body FROM checks c "
                                                           "JOIN snapshots s ON s.id = c.snapshot_id "
                                                           "WHERE c.failed = 0 AND c.changes <> '' ORDER BY c.id"),
                                            What);
    StoreQuery::exec(changed, What);
    QList<ChangedCheck> checks;
    while (changed.next()) {
        checks.append({changed.value(0).toLongLong(), changed.value(1).toLongLong(), changed.value(2).toString(),
                       Snapshot::fromJson(changed.value(3).toString().toUtf8())});
    }
    // Finds the nearest earlier good check of the same entry, passing over failed ones: with 4
    // good, 5 failed and 6 changed, check 6 is compared with 4. Prepared once and bound anew for
    // each check.
    QSqlQuery previous = StoreQuery::prepare(db,
                                             QStringLiteral("SELECT s.body FROM checks p JOIN snapshots s "
                                                            "ON s.id = p.snapshot_id WHERE p.entry_id = ? AND "
                                                            "p.failed = 0 AND p.id < ? ORDER BY p.id DESC LIMIT 1"),
                                             What);
    for (const ChangedCheck& check : checks) {
        previous.bindValue(0, check.entryId);
        previous.bindValue(1, check.id);
        StoreQuery::exec(previous, What);
        QList<SnapshotChange> records;
        if (previous.next())
            records =
                SnapshotChanges::between(Snapshot::fromJson(previous.value(0).toString().toUtf8()), check.snapshot);
        // Only one row was fetched, so the statement stays open until it is reset. That is done
        // before the inserts below and before the next binding.
        previous.finish();
        // Reached with no records when there is no earlier good check or when the comparison finds
        // no difference. The old text then stands in, so each of these checks has at least one
        // record and the entry's changed_check_id does not point at a check without any.
        if (records.isEmpty())
            records.append(earlierLine(check.line));
        ChangeRecords::insert(db, check.id, records, What);
    }
}
} // namespace

void StoreSchemaThree::migrate(QSqlDatabase& db, const SqlDialect& dialect)
{
    // check_changes has to exist before changesAsRecords() fills it, and changed_check_id before
    // the entries are updated.
    run(db, {
                QStringLiteral("CREATE TABLE check_changes (id %1, check_id BIGINT NOT NULL REFERENCES checks (id), "
                               "kind TEXT NOT NULL, weight TEXT NOT NULL, old_value TEXT NOT NULL, "
                               "new_value TEXT NOT NULL)")
                    .arg(dialect.keyColumn()),
                QStringLiteral("CREATE INDEX check_changes_by_check ON check_changes (check_id)"),
                QStringLiteral("ALTER TABLE entries ADD COLUMN changed_check_id BIGINT"),
            });
    // Must come before the entries' update, which copies last_verdict from the newest check and
    // would otherwise copy the old words. An entry without checks gets an empty last_verdict, and
    // one without a changed check a NULL changed_check_id.
    verdictsAsCodes(db);
    // Reads checks.changes, and so does the update that sets changed_check_id, so the column can
    // be dropped only after both.
    changesAsRecords(db);
    // The entry's last change and last verdict, as the checks now hold them; changed-at and seen stay.
    run(db, {
                QStringLiteral("UPDATE entries SET changed_check_id = (SELECT MAX(c.id) FROM checks c "
                               "WHERE c.entry_id = entries.id AND c.failed = 0 AND c.changes <> '')"),
                QStringLiteral("UPDATE entries SET last_verdict = COALESCE((SELECT c.verdict FROM checks c "
                               "WHERE c.id = (SELECT MAX(id) FROM checks WHERE entry_id = entries.id)), '')"),
                QStringLiteral("ALTER TABLE checks DROP COLUMN changes"),
                QStringLiteral("ALTER TABLE entries DROP COLUMN changes"),
            });
}
