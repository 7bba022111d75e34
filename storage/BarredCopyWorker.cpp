#include "storage/BarredCopyWorker.h"

#include "storage/BarredCopyStore.h"
#include "storage/StoreOpen.h"

#include <stdexcept>
#include <utility>

BarredCopyWorker::BarredCopyWorker(Locator locator)
    : m_locator(std::move(locator))
{
}

BarredCopyWorker::~BarredCopyWorker() = default;

QSqlDatabase& BarredCopyWorker::database()
{
    if (!m_connection) {
        const StoreLocation location = m_locator();
        // A damaged file is the watch list's to tell about: the window that opens it says so.
        auto connection = StoreOpen::location(location, nullptr);
        const SqlDialect dialect(location.kind == StoreLocation::Kind::Postgres ? SqlDialect::Kind::Postgres
                                                                                : SqlDialect::Kind::Sqlite);
        BarredCopyStore::prepare(connection->db(), dialect);
        m_connection = std::move(connection);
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
