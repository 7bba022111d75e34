#pragma once

#include "watchstore/Snapshot.h"
#include "watchstore/WatchStore.h"

#include <QDateTime>

class QSqlDatabase;

// What the watch list's tests share: sample snapshots, a database of the first schema version, and the
// PostgreSQL server the environment names.
namespace WatchTest
{
// A snapshot of an active entity; `variant` changes its seat, so different variants differ.
Snapshot snapshot(int variant = 0);
// What changed from snapshot(from) to snapshot(to): the seat.
QList<SnapshotChange> moved(int from = 0, int to = 1);
// A check that could not be made whole.
Snapshot failure(const QString& why = QStringLiteral("ЕГР не ответил: время ожидания истекло"));

// Fixed times of the sample checks, minutes apart, in UTC.
QDateTime at(int minute);

// The first schema version's rows (made by StoreSchema::migrate up to 1): three entries, 190000001 with
// four checks (snapshot 0, 0, then 1 with a change not yet seen, then a failure), 190000002 with none,
// 190000003 with two unchanged checks.
void fillVersionOne(QSqlDatabase& db);
extern const QString versionOneChange;

// VECTRIS_TEST_PGHOST, VECTRIS_TEST_PGPORT, VECTRIS_TEST_PGUSER, VECTRIS_TEST_PGPASSWORD and
// VECTRIS_TEST_PGDATABASE (scripts/postgres.sh exports them): the PostgreSQL rows run only when the host is set.
bool postgresNamed();
StoreLocation postgres();
// A file of the test PKI the server's TLS comes from (VECTRIS_TEST_PGSSLDIR): root.pem, rogue-root.pem (an
// unknown root of the same name), client.pem and client.key (for the user vectris_cert, who logs in by
// certificate only). Empty when the environment names no such folder.
QString postgresPki(const QString& name);
// The test server as a location, its certificate checked against the test root (verify-full).
StoreLocation verifiedPostgres();
// Drops the store's tables, so each test starts from an empty database. Throws when the server is unreachable.
void emptyPostgres(const StoreLocation& location);
} // namespace WatchTest
