#pragma once

#include <QObject>
#include <QSqlDatabase>

class QFileSystemWatcher;
class QTimer;
class SqlDialect;

// Hears that another program (another desktop, a pass over the list in the background) changed the
// store, on the store's own connection and thread. On PostgreSQL it listens for the notification that
// every writer of the list sends (announce()); on SQLite it watches the file and its write-ahead log,
// and asks SQLite whether another connection committed, so this program's own writes are never taken
// for news. A burst of changes is told once, a moment after it settles.
class StoreChangeListener : public QObject
{
    Q_OBJECT

public:
    explicit StoreChangeListener(const QSqlDatabase& db, QObject* parent = nullptr);
    ~StoreChangeListener() override;

    // The notification's channel on PostgreSQL.
    static QString channel();
    // Within the writer's transaction: tells the listeners once it commits. Nothing on SQLite, whose
    // file tells them itself. Throws as StoreQuery does.
    static void announce(const QSqlDatabase& db, const SqlDialect& dialect);

signals:
    void changedElsewhere();

private:
    void watchFiles();
    void settled();
    qint64 dataVersion() const;

    QSqlDatabase m_db;
    bool m_sqlite = false;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_settle = nullptr;
    qint64 m_dataVersion = -1;
};
