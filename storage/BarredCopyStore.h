#pragma once

#include "registers/BarredSupplier.h"

#include <QDateTime>

class QSqlDatabase;
class SqlDialect;

// The copy of the register of barred suppliers, kept in the program's database beside the watch list:
// the copy's time in barred_copy, its rows in barred_suppliers. Every call throws std::runtime_error
// with a message in Russian when the database fails.
//
// The copy's tables have a version row of their own (barred_copy_version) rather than a step in the
// watch list's numbering: the copy sits below the features and knows nothing of the watch list, and a
// program that knows an older watch list still opens a database where the copy's tables were made by a
// newer one (and the other way round), each side refusing only a later version of its own tables.
namespace BarredCopyStore
{
constexpr int latest = 1;

// Makes the copy's tables where they are missing; throws for a later version than the program knows.
void prepare(QSqlDatabase& db, const SqlDialect& dialect);

// When the kept copy was taken; invalid when none is kept.
QDateTime takenAt(QSqlDatabase& db);
// The kept copy; empty when none is kept.
BarredSupplierCopy read(QSqlDatabase& db);
// Puts `copy` in place of the kept one, in one transaction: a failure midway keeps the old one whole.
void replace(QSqlDatabase& db, const SqlDialect& dialect, const BarredSupplierCopy& copy);
} // namespace BarredCopyStore
