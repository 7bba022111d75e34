#pragma once

#include "storage/StoreConnection.h"

#include <memory>

struct StoreLocation;

// Opening the store's database, ready for its statements; migrating it is the store's own business.
namespace StoreOpen
{
// An SQLite file: write-ahead log, a busy timeout, checked on open. A file that is no database or is
// damaged is moved aside and a new one made; `notice` then says so. Throws when the file cannot be used.
std::unique_ptr<StoreConnection> sqlite(const QString& path, QString* notice);

// A PostgreSQL database. Throws when the server cannot be reached or refuses.
std::unique_ptr<StoreConnection> postgres(const StoreLocation& location);
} // namespace StoreOpen
