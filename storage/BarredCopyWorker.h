#pragma once

#include "registers/BarredSupplier.h"
#include "storage/SqlDialect.h"
#include "storage/StoreConnection.h"
#include "storage/StoreLocation.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The copy's side of the program's database, on a thread of its own (BarredCopy's): the database is
// opened there on first use, since a Qt SQL connection is used only on the thread that opened it, and
// every answer goes out as a signal; a failure is told as a message and never thrown.
class BarredCopyWorker : public QObject
{
    Q_OBJECT

public:
    // Where the database is; called on the worker's thread, since it reads the settings file.
    using Locator = std::function<StoreLocation()>;

    explicit BarredCopyWorker(Locator locator);
    ~BarredCopyWorker() override;

    // The jobs, each run on the worker's thread.
    void read();
    void store(const BarredSupplierCopy& copy);

signals:
    void copyRead(const BarredSupplierCopy& copy);
    void stored();
    void failed(const QString& message);

private:
    QSqlDatabase& database();

    Locator m_locator;
    StoreLocation m_location; // where m_connection leads
    std::unique_ptr<StoreConnection> m_connection;
    std::optional<SqlDialect> m_dialect;
};
