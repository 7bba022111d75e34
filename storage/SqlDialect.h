#pragma once

#include <QString>

class QSqlDatabase;
class QSqlQuery;

// Where SQLite's and PostgreSQL's SQL differ, in one place. Everything else the store says in the SQL both
// accept: integer times in milliseconds, integer flags, text, positional parameters.
class SqlDialect
{
public:
    enum class Kind
    {
        Sqlite,
        Postgres,
    };

    explicit SqlDialect(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    bool isSqlite() const { return m_kind == Kind::Sqlite; }

    // The type of a table's own key, given by the database.
    QString keyColumn() const;

    // Starts a transaction that writes. SQLite takes the write lock at once, so a second copy of the
    // program waits for it (busy timeout) instead of failing halfway through a transaction that read first.
    void begin(QSqlDatabase& db) const;

    // Runs a prepared INSERT (parameters bound) and gives the new row's key.
    qint64 insertReturningKey(QSqlQuery& query, const QString& what) const;
    // The INSERT text for insertReturningKey.
    QString insertStatement(const QString& insert) const;

    // Within a transaction: keeps two programs from migrating the same database at once.
    void lockForMigration(QSqlDatabase& db) const;

    // Whether the table exists.
    bool hasTable(QSqlDatabase& db, const QString& table) const;

private:
    Kind m_kind;
};
