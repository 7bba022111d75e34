/*
 * Supplies the fixed sample data and the PostgreSQL access that the watch list's tests share.
 * Snapshots are built from literals and a variant number, and the change list and the
 * first-version rows are built from those snapshots, so an expected value and the stored one come
 * from one place. fillVersionOne() writes with plain SQL and needs the entries and checks tables
 * to exist already. The PostgreSQL helpers turn environment variables into a StoreLocation, which
 * emptyPostgres() opens for itself.
 */
#include "WatchTestSupport.h"

#include "storage/StoreConnection.h"
#include "storage/StoreOpen.h"
#include "storage/StoreQuery.h"

#include <QSqlQuery>
#include <QVariant>

// Must match the addresses of snapshot(0) and snapshot(1), which end in 1 and 2. It is a literal,
// so it does not follow when the address in snapshot() is edited.
const QString WatchTest::versionOneChange =
    QStringLiteral("Адрес: г. Минск, ул. Садовая, 1 → г. Минск, ул. Садовая, 2");

Snapshot WatchTest::snapshot(int variant)
{
    Snapshot s;
    s.taxFound = true;
    s.taxStatusCode = QStringLiteral("A");
    s.taxStatusText = QStringLiteral("Действующий");
    s.taxName = QStringLiteral("ООО «Ромашка»");
    // The house number is variant + 1: variant 0 gives "Садовая, 1" and variant 5 gives "Садовая,
    // 6".
    s.taxAddress = QStringLiteral("г. Минск, ул. Садовая, %1").arg(variant + 1);
    s.registerFound = true;
    s.stateCode = QStringLiteral("1");
    s.stateText = QStringLiteral("Действующий");
    s.registered = QStringLiteral("2003-02-12");
    s.name = QStringLiteral("Общество с ограниченной ответственностью «Ромашка»");
    // Both addresses move together, so two variants differ in two fields, while moved() describes
    // them as one change.
    s.address = s.taxAddress;
    s.activityCode = QStringLiteral("46900");
    s.activityName = QStringLiteral("Оптовая торговля широким ассортиментом товаров без специализации");
    // The ids and the names below pair up by position: 101 is the registration, 102 the change of
    // seat.
    s.eventIds = {QStringLiteral("101"), QStringLiteral("102")};
    s.eventNames = {QStringLiteral("2003-02-12 Государственная регистрация"),
                    QStringLiteral("2015-06-01 Изменение места нахождения")};
    return s;
}

QList<SnapshotChange> WatchTest::moved(int from, int to)
{
    // Written out by hand, not computed by the comparison code, so a test can hold that code's
    // result against it.
    return {{ChangeKind::Moved, ChangeWeight::Warning, snapshot(from).address, snapshot(to).address}};
}

Snapshot WatchTest::failure(const QString& why)
{
    Snapshot s;
    s.failure = why;
    return s;
}

QDateTime WatchTest::at(int minute)
{
    // The 60LL makes the product 64-bit. at(3) is 09:03 UTC, whatever the machine's time zone.
    return QDateTime(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC).addSecs(60LL * minute);
}

void WatchTest::fillVersionOne(QSqlDatabase& db)
{
    const QString what = QStringLiteral("fill the first version");
    QSqlQuery entry =
        StoreQuery::prepare(db, QStringLiteral("INSERT INTO entries (number, note, added_at) VALUES (?, ?, ?)"), what);
    const QList<std::pair<QString, QString>> entries = {{QStringLiteral("190000001"), QStringLiteral("поставщик")},
                                                        {QStringLiteral("190000002"), QString()},
                                                        {QStringLiteral("190000003"), QStringLiteral("склад")}};
    // The keys come from the database, so that its own counter goes on after them.
    QList<qint64> ids;
    QSqlQuery key = StoreQuery::prepare(db, QStringLiteral("SELECT id FROM entries WHERE number = ?"), what);
    for (const auto& [number, note] : entries) {
        entry.bindValue(0, number);
        entry.bindValue(1, StoreQuery::text(note));
        entry.bindValue(2, at(0).toMSecsSinceEpoch());
        StoreQuery::exec(entry, what);
        key.bindValue(0, number);
        StoreQuery::exec(key, what);
        // A number that is not found still adds a 0, which keeps each position in ids in step with
        // entries.
        ids.append(key.next() ? key.value(0).toLongLong() : 0);
    }
    struct Check
    {
        // The 1-based position in entries, not a database key: 3 reads ids.at(2), the key of
        // 190000003.
        int entry;
        int minute;
        Snapshot snapshot;
        QString verdict;
        QString changes;
        int seen;
    };
    const QString active = QStringLiteral("действует");
    const QList<Check> checks = {
        {1, 1, snapshot(0), active, QString(), 1},        {1, 2, snapshot(0), active, QString(), 1},
        {1, 3, snapshot(1), active, versionOneChange, 0}, {1, 4, failure(), QStringLiteral("нет ответа"), QString(), 1},
        {3, 1, snapshot(5), active, QString(), 1},        {3, 2, snapshot(5), active, QString(), 1},
    };
    QSqlQuery check = StoreQuery::prepare(db,
                                          QStringLiteral("INSERT INTO checks (entry_id, checked_at, failed, verdict, "
                                                         "changes, seen, snapshot) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                          what);
    for (const Check& c : checks) {
        check.bindValue(0, ids.at(c.entry - 1));
        check.bindValue(1, at(c.minute).toMSecsSinceEpoch());
        // Derived from the snapshot, so the failed column cannot disagree with the snapshot stored
        // in the same row.
        check.bindValue(2, c.snapshot.failed() ? 1 : 0);
        check.bindValue(3, StoreQuery::text(c.verdict));
        check.bindValue(4, StoreQuery::text(c.changes));
        check.bindValue(5, c.seen);
        check.bindValue(6, QString::fromUtf8(c.snapshot.toJson()));
        StoreQuery::exec(check, what);
    }
}

bool WatchTest::postgresNamed()
{
    // A variable that is set but empty counts as not named.
    return !qEnvironmentVariableIsEmpty("VECTRIS_TEST_PGHOST");
}

StoreLocation WatchTest::postgres()
{
    StoreLocation location;
    location.kind = StoreLocation::Kind::Postgres;
    location.host = qEnvironmentVariable("VECTRIS_TEST_PGHOST");
    // Gives 0 when the variable is unset or not a number, and the default port then takes over.
    location.port = qEnvironmentVariableIntValue("VECTRIS_TEST_PGPORT");
    if (location.port == 0)
        location.port = 5432;
    location.user = qEnvironmentVariable("VECTRIS_TEST_PGUSER");
    location.password = qEnvironmentVariable("VECTRIS_TEST_PGPASSWORD");
    location.database = qEnvironmentVariable("VECTRIS_TEST_PGDATABASE");
    return location;
}

QString WatchTest::postgresPki(const QString& name)
{
    const QString folder = qEnvironmentVariable("VECTRIS_TEST_PGSSLDIR");
    // Without this check an unset folder would give "/root.pem", a path at the root of the file
    // system.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

StoreLocation WatchTest::verifiedPostgres()
{
    StoreLocation location = postgres();
    location.sslRootCert = postgresPki(QStringLiteral("root.pem"));
    return location;
}

void WatchTest::emptyPostgres(const StoreLocation& location)
{
    const auto connection = StoreOpen::postgres(location);
    // Declared after the connection, so the query is destroyed before the connection it uses.
    QSqlQuery query(connection->db());
    // IF EXISTS lets this run on a database that holds only some of the tables or none. CASCADE
    // also drops what depends on them, such as foreign keys, so the order of the names does not
    // matter.
    StoreQuery::run(query,
                    QStringLiteral("DROP TABLE IF EXISTS mail_outbox, monitor_pending, monitor_state, checks_v1, "
                                   "check_changes, checks, snapshots, entries, schema_version CASCADE"),
                    QStringLiteral("empty the test database"));
}
