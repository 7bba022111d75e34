#pragma once

class QSqlDatabase;
class SqlDialect;

// The store's tables, numbered. Version 1 kept every check's whole snapshot beside it; version 2 keeps a
// snapshot once, referenced by the checks that saw it, and the entry's last check and last change on the
// entry's own row, so the list reads one row per entry. Version 3 keeps codes and facts instead of words
// (StoreSchemaThree). Version 4 keeps where the monitor's passes stand (MonitorPass); version 5 the
// digest's news that no mail has taken yet (DigestOutbox).
namespace StoreSchema
{
constexpr int latest = 5;

// The version the database is at: 0 for a database without the store's tables.
int version(QSqlDatabase& db, const SqlDialect& dialect);

// Brings the database to `target`, one version per transaction, each step's tables and its version number
// written together. Throws for a database of a later version than the program knows.
void migrate(QSqlDatabase& db, const SqlDialect& dialect, int target = latest);
} // namespace StoreSchema
