#include "storage/BarredCopyWorker.h"

#include "storage/BarredCopyStore.h"
#include "storage/SqliteFile.h"
#include "storage/StoreOpen.h"
#include "storage/StorePassword.h"

#include <stdexcept>
#include <utility>

BarredCopyWorker::BarredCopyWorker(Locator locator)
    : m_locator(std::move(locator))
{
}

BarredCopyWorker::~BarredCopyWorker() = default;

namespace
{
bool sameLocation(const StoreLocation& a, const StoreLocation& b)
{
    return a.kind == b.kind && a.sqliteFile == b.sqliteFile && a.host == b.host && a.port == b.port && a.user == b.user
           && a.password == b.password && a.database == b.database && a.sslMode == b.sslMode
           && a.sslRootCert == b.sslRootCert && a.sslCert == b.sslCert && a.sslKey == b.sslKey;
}
} // namespace

QSqlDatabase& BarredCopyWorker::database()
{
    // Asked at every job: the user may have moved the watch list, and the copy goes with it.
    const StoreLocation location = m_locator();
    if (m_connection && !sameLocation(location, m_location))
        m_connection.reset();
    if (!m_connection) {
        const bool postgres = location.kind == StoreLocation::Kind::Postgres;
        // The password from the keychain, as the watch list reads it; without one there, PostgreSQL's own
        // password file is read. A damaged SQLite file is the watch list's to tell about.
        StoreLocation withPassword = location;
        if (postgres && withPassword.password.isEmpty())
            withPassword.password = StorePassword::find(location);
        const QString path = location.sqliteFile.isEmpty() ? SqliteFile::defaultPath() : location.sqliteFile;
        auto connection =
            postgres ? StoreOpen::postgres(withPassword) : StoreOpen::sqlite(path, nullptr, StoreOpen::Damaged::Refuse);
        const SqlDialect dialect(postgres ? SqlDialect::Kind::Postgres : SqlDialect::Kind::Sqlite);
        BarredCopyStore::prepare(connection->db(), dialect);
        m_connection = std::move(connection);
        m_location = location;
        m_dialect = dialect;
    }
    return m_connection->db();
}

void BarredCopyWorker::read()
{
    try {
        emit copyRead(BarredCopyStore::read(database()));
    } catch (const std::exception& error) {
        // Opened again at the next job: the server may be back by then.
        m_connection.reset();
        emit failed(QString::fromUtf8(error.what()));
    }
}

void BarredCopyWorker::store(const BarredSupplierCopy& copy)
{
    try {
        QSqlDatabase& db = database();
        BarredCopyStore::replace(db, *m_dialect, copy);
        emit stored();
    } catch (const std::exception& error) {
        m_connection.reset();
        emit failed(QString::fromUtf8(error.what()));
    }
}
