#pragma once

#include "watchstore/SnapshotChange.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;
class QSqlQuery;
class SqlDialect;

// The change records as the store keeps them: a row a change in check_changes (check id, kind, weight,
// old_value, new_value), kinds and weights as short codes that never change once released.
namespace ChangeRecords
{
QString code(ChangeKind kind);
QString code(ChangeWeight weight);
std::optional<ChangeKind> kindFromCode(const QString& code);
std::optional<ChangeWeight> weightFromCode(const QString& code);

// The columns a query selects for read(), of the table aliased `r`, in this order.
QString columns();

// Stores the changes of one check, in their order.
void insert(const QSqlDatabase& db, qint64 checkId, const QList<SnapshotChange>& changes, const QString& what);
// The changes of a query run over columns(), by check, each check's in the order they were stored when
// the query orders by r.id. A kind this version does not know is kept as an earlier line.
QHash<qint64, QList<SnapshotChange>> read(QSqlQuery& query, const QString& what);
} // namespace ChangeRecords
