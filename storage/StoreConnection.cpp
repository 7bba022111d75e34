/*
 * Gives each object an entry of its own in Qt's process-wide list of connections: the constructor
 * registers it unopened under a fresh name, and the destructor closes it and takes the entry out.
 */
#include "storage/StoreConnection.h"

#include <QAtomicInteger>

#include <stdexcept>

namespace
{
QString uniqueName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("vectris-watch-store-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}
} // namespace

StoreConnection::StoreConnection(const QString& driver)
    : m_name(uniqueName())
{
    // Tested before addDatabase, so a throw leaves no entry behind: the destructor does not run
    // for a half-built object.
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw std::runtime_error(QStringLiteral("Не установлен драйвер базы данных %1: список контрагентов не открыть.")
                                     .arg(driver)
                                     .toStdString());
    m_db = QSqlDatabase::addDatabase(driver, m_name);
}

StoreConnection::~StoreConnection()
{
    m_db.close();
    // Qt removes a connection only when no handle of it is left.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}
