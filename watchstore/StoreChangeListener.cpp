#include "watchstore/StoreChangeListener.h"

#include "storage/SqlDialect.h"
#include "storage/StoreQuery.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>

namespace
{
// Long enough to take a pass's checks stored one after another as one change, short enough to feel at once.
constexpr int SettleMs = 300;
} // namespace

StoreChangeListener::StoreChangeListener(const QSqlDatabase& db, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_sqlite(m_db.driverName() == QLatin1String("QSQLITE"))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, &StoreChangeListener::settled);
    if (m_sqlite) {
        m_dataVersion = dataVersion();
        m_watcher = new QFileSystemWatcher(this);
        watchFiles();
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            watchFiles(); // a file replaced or made anew is watched again
            m_settle->start();
        });
        return;
    }
    QSqlDriver* driver = m_db.driver();
    if (driver == nullptr || !driver->subscribeToNotification(channel()))
        return; // the list still works; it just hears nothing from others
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
                if (name == channel() && source != QSqlDriver::SelfSource)
                    m_settle->start();
            });
}

StoreChangeListener::~StoreChangeListener()
{
    if (!m_sqlite && m_db.isOpen() && m_db.driver() != nullptr)
        m_db.driver()->unsubscribeFromNotification(channel());
}

QString StoreChangeListener::channel()
{
    return QStringLiteral("vectris_watch");
}

void StoreChangeListener::announce(const QSqlDatabase& db, const SqlDialect& dialect)
{
    if (dialect.isSqlite())
        return;
    const QString what = QStringLiteral("известить другие программы об изменении списка");
    // NOTIFY itself cannot be prepared; its function can. Notifications of one transaction with the same
    // payload reach each listener once, at commit.
    QSqlQuery query = StoreQuery::prepare(db, QStringLiteral("SELECT pg_notify(?, 'changed')"), what);
    query.addBindValue(channel());
    StoreQuery::exec(query, what);
}

void StoreChangeListener::watchFiles()
{
    const QString path = m_db.databaseName();
    for (const QString& file : {path, path + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(file) && !m_watcher->files().contains(file))
            m_watcher->addPath(file);
    }
}

void StoreChangeListener::settled()
{
    if (m_sqlite) {
        // The same version means only this connection wrote since the last look.
        const qint64 version = dataVersion();
        if (version == m_dataVersion)
            return;
        m_dataVersion = version;
    }
    emit changedElsewhere();
}

qint64 StoreChangeListener::dataVersion() const
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -2; // unknown: taken as a change
    return query.value(0).toLongLong();
}
