#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class SqlDialect;

// Running the store's statements: every failure becomes std::runtime_error with a message in Russian,
// "Не удалось <what>: <the database's words>".
namespace StoreQuery
{
[[noreturn]] void fail(const QString& what, const QSqlError& error);
// A query prepared from `sql`, forward only.
QSqlQuery prepare(const QSqlDatabase& db, const QString& sql, const QString& what);
// Runs a prepared query whose parameters are bound.
void exec(QSqlQuery& query, const QString& what);
// Runs `sql` without parameters.
void run(QSqlQuery& query, const QString& sql, const QString& what);
// A text for a NOT NULL column: the drivers bind a null QString as NULL.
inline QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}
} // namespace StoreQuery

// A transaction that writes: rolled back unless commit() is called, so a throw midway leaves nothing.
class StoreTransaction
{
public:
    StoreTransaction(QSqlDatabase& db, const SqlDialect& dialect);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    void commit();

private:
    QSqlDatabase& m_db;
    bool m_open = true;
};
