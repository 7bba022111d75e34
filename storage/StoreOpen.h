#pragma once

#include "storage/StoreConnection.h"

#include <memory>

struct StoreLocation;

// Opening the store's database, ready for its statements; migrating it is the store's own business.
namespace StoreOpen
{
// What to do with a file that is no database or is damaged.
enum class Damaged
{
    MoveAside, // move it aside under a dated name and make a new one; `notice` says so
    Refuse,    // leave it for the one who tells the user, and throw
};

// An SQLite file: write-ahead log, a busy timeout, checked on open. Throws when the file cannot be used.
std::unique_ptr<StoreConnection> sqlite(const QString& path, QString* notice, Damaged damaged = Damaged::MoveAside);

// A PostgreSQL database. Throws when the server cannot be reached or refuses.
std::unique_ptr<StoreConnection> postgres(const StoreLocation& location);
} // namespace StoreOpen
