#include "watchstore/WatchStore.h"

#include "storage/SqliteFile.h"
#include "storage/StoreOpen.h"
#include "storage/StorePassword.h"
#include "watchstore/SqlWatchStore.h"

#include <stdexcept>

PassState WatchStore::passState() const
{
    throw std::runtime_error("Это хранилище не ведёт обходы списка.");
}

void WatchStore::beginPass(const QDate&, const QList<qint64>&)
{
    throw std::runtime_error("Это хранилище не ведёт обходы списка.");
}

void WatchStore::finishPass(const QDate&)
{
    throw std::runtime_error("Это хранилище не ведёт обходы списка.");
}

DigestOutbox WatchStore::digestOutbox() const
{
    throw std::runtime_error("Это хранилище не ведёт обходы списка.");
}

void WatchStore::clearDigestOutbox(qint64)
{
    throw std::runtime_error("Это хранилище не ведёт обходы списка.");
}

bool WatchStore::tryHoldPasses()
{
    return true;
}

std::unique_ptr<WatchStore> WatchStore::open(const StoreLocation& location, QString* notice)
{
    if (notice)
        notice->clear();
    if (location.kind == StoreLocation::Kind::Postgres) {
        StoreLocation withPassword = location;
        // Without one from the keychain, PostgreSQL's client library reads its password file.
        if (withPassword.password.isEmpty())
            withPassword.password = StorePassword::find(location);
        return std::make_unique<SqlWatchStore>(StoreOpen::postgres(withPassword),
                                               SqlDialect(SqlDialect::Kind::Postgres));
    }
    const QString path = location.sqliteFile.isEmpty() ? SqliteFile::defaultPath() : location.sqliteFile;
    return std::make_unique<SqlWatchStore>(StoreOpen::sqlite(path, notice), SqlDialect(SqlDialect::Kind::Sqlite));
}
