/*
 * Wraps Qt SQL so that a failed statement throws instead of returning false: prepare, exec and run
 * all end in fail, which builds the message. StoreTransaction relies on this, since a throw that
 * leaves its scope destroys it and so rolls back whatever commit has not saved.
 */
#include "storage/StoreQuery.h"

#include "storage/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

void StoreQuery::fail(const QString& what, const QSqlError& error)
{
    QString words = error.databaseText().trimmed();
    if (words.isEmpty())
        words = error.driverText().trimmed();
    if (words.isEmpty())
        words = QStringLiteral("неизвестная ошибка базы данных");
    throw std::runtime_error(QStringLiteral("Не удалось %1: %2").arg(what, words).toStdString());
}

QSqlQuery StoreQuery::prepare(const QSqlDatabase& db, const QString& sql, const QString& what)
{
    QSqlQuery query(db);
    // Set before the statement is prepared and run: Qt then need not cache rows already passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(what, query.lastError());
    return query;
}

void StoreQuery::exec(QSqlQuery& query, const QString& what)
{
    if (!query.exec())
        fail(what, query.lastError());
}

void StoreQuery::run(QSqlQuery& query, const QString& sql, const QString& what)
{
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(what, query.lastError());
}

StoreTransaction::StoreTransaction(QSqlDatabase& db, const SqlDialect& dialect)
    : m_db(db)
{
    // If this throws, the destructor does not run, so no rollback is tried.
    dialect.begin(m_db);
}

StoreTransaction::~StoreTransaction()
{
    if (m_open)
        m_db.rollback();
}

void StoreTransaction::commit()
{
    if (!m_db.commit())
        StoreQuery::fail(QStringLiteral("сохранить изменения"), m_db.lastError());
    // A failed commit throws before this line, so the destructor still rolls back.
    m_open = false;
}
