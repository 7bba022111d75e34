#pragma once

#include "watchstore/DigestOutbox.h"
#include "watchstore/SnapshotChange.h"

#include <QString>

class QSqlDatabase;

// The digest's outbox as the store keeps it: a row a change in mail_outbox, with the pass's day and the
// partner's number and name, kinds and weights in the codes of the change records (ChangeRecords).
namespace OutboxRecords
{
// Adds one check's changes, of the pass under way (its day from monitor_state).
void add(const QSqlDatabase& db, const QString& number, const QString& name, const QList<SnapshotChange>& changes,
         const QString& what);
DigestOutbox read(const QSqlDatabase& db, const QString& what);
void clear(const QSqlDatabase& db, qint64 throughId, const QString& what);
} // namespace OutboxRecords
