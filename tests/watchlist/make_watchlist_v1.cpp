// Writes data/watch-list-v1.sqlite: an SQLite file of the store's first schema version with the sample
// rows of WatchTest::fillVersionOne, which tst_watchstore migrates. Run by hand when the sample changes:
//   build/tests/watchlist/make_watchlist_v1 tests/watchlist/data/watch-list-v1.sqlite
#include "WatchTestSupport.h"

#include "storage/SqlDialect.h"
#include "storage/StoreConnection.h"
#include "storage/StoreQuery.h"
#include "watchstore/StoreSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_watchlist_v1 <file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    try {
        StoreConnection connection(QStringLiteral("QSQLITE"));
        connection.db().setDatabaseName(path);
        if (!connection.db().open())
            StoreQuery::fail(QStringLiteral("open"), connection.db().lastError());
        const SqlDialect dialect(SqlDialect::Kind::Sqlite);
        StoreSchema::migrate(connection.db(), dialect, 1);
        WatchTest::fillVersionOne(connection.db());
        // One file, no log beside it, no free pages.
        QSqlQuery query(connection.db());
        StoreQuery::run(query, QStringLiteral("VACUUM"), QStringLiteral("vacuum"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
