/*
 * Chooses the database by the location's kind, Postgres or else SQLite, and hands the opened
 * connection with its matching dialect to the one SQL store class.
 */
#include "watchlist/WatchStore.h"

#include "watchlist/SqliteFile.h"
#include "watchlist/SqlWatchStore.h"
#include "watchlist/StoreOpen.h"

std::unique_ptr<WatchStore> WatchStore::open(const StoreLocation& location, QString* notice)
{
    // Cleared before the branch, as the Postgres path never touches it and an earlier call's text
    // would remain.
    if (notice)
        notice->clear();
    if (location.kind == StoreLocation::Kind::Postgres)
        return std::make_unique<SqlWatchStore>(StoreOpen::postgres(location), SqlDialect(SqlDialect::Kind::Postgres));
    const QString path = location.sqliteFile.isEmpty() ? SqliteFile::defaultPath() : location.sqliteFile;
    return std::make_unique<SqlWatchStore>(StoreOpen::sqlite(path, notice), SqlDialect(SqlDialect::Kind::Sqlite));
}
