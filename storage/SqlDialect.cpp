#include "storage/SqlDialect.h"

#include "storage/StoreQuery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString SqlDialect::keyColumn() const
{
    // AUTOINCREMENT: a removed entry's key is never given to a new one, so a list that still shows it
    // cannot reach another number through it.
    return isSqlite() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("BIGSERIAL PRIMARY KEY");
}

void SqlDialect::begin(QSqlDatabase& db) const
{
    if (isSqlite()) {
        QSqlQuery query(db);
        StoreQuery::run(query, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("начать запись"));
    } else if (!db.transaction()) {
        StoreQuery::fail(QStringLiteral("начать запись"), db.lastError());
    }
}

QString SqlDialect::insertStatement(const QString& insert) const
{
    // PostgreSQL gives no key of its own for a new row without RETURNING; SQLite's driver gives the rowid.
    return isSqlite() ? insert : insert + QStringLiteral(" RETURNING id");
}

qint64 SqlDialect::insertReturningKey(QSqlQuery& query, const QString& what) const
{
    StoreQuery::exec(query, what);
    if (isSqlite())
        return query.lastInsertId().toLongLong();
    if (!query.next())
        StoreQuery::fail(what, query.lastError());
    return query.value(0).toLongLong();
}

void SqlDialect::lockForMigration(QSqlDatabase& db) const
{
    // SQLite's BEGIN IMMEDIATE already keeps every other writer out.
    if (isSqlite())
        return;
    QSqlQuery query(db);
    // Any fixed number: the lock is the program's own within the database, and ends with the transaction.
    StoreQuery::run(query, QStringLiteral("SELECT pg_advisory_xact_lock(7350921)"),
                    QStringLiteral("заблокировать базу для обновления"));
}

bool SqlDialect::hasTable(QSqlDatabase& db, const QString& table) const
{
    QSqlQuery query(db);
    query.prepare(isSqlite() ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?")
                             : QStringLiteral("SELECT 1 FROM information_schema.tables "
                                              "WHERE table_schema = current_schema() AND table_name = ?"));
    query.addBindValue(table);
    StoreQuery::exec(query, QStringLiteral("прочитать устройство базы"));
    return query.next();
}
