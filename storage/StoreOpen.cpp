#include "storage/StoreOpen.h"

#include "storage/SqliteFile.h"
#include "storage/StoreLocation.h"
#include "storage/StoreQuery.h"
#include "storage/StoreTls.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace
{
// How long a copy of the program waits for another one's transaction before it gives up.
constexpr int busyTimeoutMs = 5000;

enum class Health
{
    Sound,
    Damaged,
};

std::unique_ptr<StoreConnection> connectSqlite(const QString& path)
{
    auto connection = std::make_unique<StoreConnection>(QStringLiteral("QSQLITE"));
    QSqlDatabase& db = connection->db();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open())
        StoreQuery::fail(QStringLiteral("открыть файл %1").arg(QDir::toNativeSeparators(path)), db.lastError());
    return connection;
}

// The quick check reads every page once; any answer but "ok", or a refusal to read the file at all,
// is damage. Other failures (a file locked past the timeout, a folder not writable) are thrown.
Health check(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (SqliteFile::isDamage(query.lastError()))
            return Health::Damaged;
        StoreQuery::fail(QStringLiteral("проверить файл списка"), query.lastError());
    }
    if (!query.next()) {
        if (SqliteFile::isDamage(query.lastError()))
            return Health::Damaged;
        return Health::Sound;
    }
    return query.value(0).toString() == QLatin1String("ok") ? Health::Sound : Health::Damaged;
}

void configure(QSqlDatabase& db)
{
    QSqlQuery query(db);
    const QString what = QStringLiteral("настроить файл списка");
    StoreQuery::run(query, QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs), what);
    // Readers never wait for the writer, and two copies of the program can share the file.
    StoreQuery::run(query, QStringLiteral("PRAGMA journal_mode = WAL"), what);
    // With the log, NORMAL loses no committed transaction when the program is killed; only a power cut
    // may take the last ones back, and never leaves the file damaged.
    StoreQuery::run(query, QStringLiteral("PRAGMA synchronous = NORMAL"), what);
    StoreQuery::run(query, QStringLiteral("PRAGMA foreign_keys = ON"), what);
}
} // namespace

std::unique_ptr<StoreConnection> StoreOpen::sqlite(const QString& path, QString* notice, Damaged damaged)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (SqliteFile::mayBeDatabase(path)) {
        auto connection = connectSqlite(path);
        if (check(connection->db()) == Health::Sound) {
            configure(connection->db());
            return connection;
        }
    }
    if (damaged == Damaged::Refuse)
        throw std::runtime_error(QStringLiteral("Файл %1 повреждён или не является базой данных.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    // Closed by now: the file can be renamed on every system.
    const QString movedTo = SqliteFile::moveAside(path);
    if (notice)
        *notice = QStringLiteral("Файл списка «Мои контрагенты» (%1) повреждён или не является базой данных. "
                                 "Он сохранён под именем %2, начат новый пустой список.")
                      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(movedTo));
    auto connection = connectSqlite(path);
    configure(connection->db());
    return connection;
}

std::unique_ptr<StoreConnection> StoreOpen::postgres(const StoreLocation& location)
{
    auto connection = std::make_unique<StoreConnection>(QStringLiteral("QPSQL"));
    QSqlDatabase& db = connection->db();
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setPassword(location.password);
    db.setDatabaseName(location.database);
    // An unreachable server fails within seconds rather than the system's minutes, and so does one that
    // goes silent later (a network that dropped): the keepalives and the time-out of unanswered data end
    // the session in about 20 s, so a query, the look at the connection and the close do not wait for the
    // system's quarter of an hour. The server's notices (a table dropped that was not there) stay out of
    // the program's output.
    db.setConnectOptions(QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                        "keepalives_count=3;tcp_user_timeout=20000;"
                                        "options=-cclient_min_messages=warning;")
                         + StoreTls::connectOptions(location));
    if (db.open())
        return connection;
    // A refusal for the certificates is told as what it is, libpq's words after it.
    const QString tls = StoreTls::refusal(db.lastError().databaseText() + db.lastError().driverText(), location);
    if (!tls.isEmpty())
        throw std::runtime_error((tls + QStringLiteral(": ") + db.lastError().databaseText().trimmed()).toStdString());
    StoreQuery::fail(QStringLiteral("подключиться к базе PostgreSQL %1:%2/%3")
                         .arg(location.host)
                         .arg(location.port)
                         .arg(location.database),
                     db.lastError());
}
