#pragma once

#include "storage/StoreLocation.h"

class QSettings;

// Where the user keeps the watch list, as the program's settings remember it (group "watchList":
// kind "sqlite" or "postgres", file, host, port, user, database, and libpq's sslmode, sslrootcert, sslcert,
// sslkey). The password is kept by StorePassword.
namespace StoreLocations
{
StoreLocation load(QSettings& settings);
void save(QSettings& settings, const StoreLocation& location);
// "SQLite: /path" or "PostgreSQL: user@host:port/database" (with ", без шифрования" when so chosen), for
// the window's status line.
QString describe(const StoreLocation& location);
} // namespace StoreLocations
