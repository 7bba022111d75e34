/*
 * Chooses and opens the database behind a watch list, and gives the base class's answers for
 * stores that keep no passes: the pass and outbox methods throw, while the right to pass is
 * granted without taking any lock.
 */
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
    // Text left from an earlier open would otherwise pass for news of this one; the PostgreSQL
    // branch never sets it.
    if (notice)
        notice->clear();
    if (location.kind == StoreLocation::Kind::Postgres) {
        StoreLocation withPassword = location;
        // Without one from the keychain, PostgreSQL's client library reads its password file.
        QString keychainFailure;
        // The keychain is asked only when the location brings no password, so with one given the
        // failure text stays empty and a refusal is rethrown unchanged.
        if (withPassword.password.isEmpty())
            withPassword.password = StorePassword::find(location, &keychainFailure);
        std::unique_ptr<StoreConnection> connection;
        try {
            connection = StoreOpen::postgres(withPassword);
        } catch (const std::exception& error) {
            if (keychainFailure.isEmpty())
                throw;
            // Before the user has logged in, say, the server's refusal is no wrong password.
            QString told = QString::fromUtf8(error.what());
            // Keeps the joined sentences from running together or showing two full stops.
            if (!told.endsWith(QLatin1Char('.')))
                told += QLatin1Char('.');
            // Both texts go in by one arg() call, so a "%2" inside the server's message is not
            // taken for a placeholder.
            throw std::runtime_error(
                QStringLiteral("%1 Пароль не прочитан: %2.").arg(told, keychainFailure).toStdString());
        }
        return std::make_unique<SqlWatchStore>(std::move(connection), SqlDialect(SqlDialect::Kind::Postgres));
    }
    const QString path = location.sqliteFile.isEmpty() ? SqliteFile::defaultPath() : location.sqliteFile;
    return std::make_unique<SqlWatchStore>(StoreOpen::sqlite(path, notice), SqlDialect(SqlDialect::Kind::Sqlite));
}
