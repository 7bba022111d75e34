#pragma once

#include <QSqlDatabase>
#include <QString>

// One connection of Qt SQL under a name of its own, so that two stores, or a store and a test, never
// share one; removed from Qt's list of connections with the object. Used only on the thread that made it.
class StoreConnection
{
public:
    // Throws when the driver ("QSQLITE", "QPSQL") is not installed.
    explicit StoreConnection(const QString& driver);
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
