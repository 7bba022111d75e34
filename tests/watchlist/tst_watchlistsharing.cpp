#include "registers/Settings.h"
#include "storage/StoreOpen.h"
#include "storage/StoreQuery.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/watchlist/WatchTestSupport.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchList.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace
{
const QString Entity = QStringLiteral("192500022");
const QString Trader = QStringLiteral("792500018");

// The entity in liquidation: a stop-level change against WatchTest::snapshot(0).
Snapshot liquidating()
{
    Snapshot snapshot = WatchTest::snapshot(0);
    snapshot.stateCode = QStringLiteral("3");
    snapshot.stateText = QStringLiteral("В процессе ликвидации");
    return snapshot;
}

qint64 idOf(const WatchList& list, const QString& number)
{
    for (const WatchEntry& entry : list.entries()) {
        if (entry.number == number)
            return entry.id;
    }
    return 0;
}

bool holds(const QList<WatchEntry>& entries, const QString& number)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&number](const WatchEntry& entry) { return entry.number == number; });
}
// Ends every other session of the database, as a restart of the server or a network gone would.
void cutOtherSessions(const StoreLocation& location)
{
    const auto connection = StoreOpen::postgres(location);
    QSqlQuery query(connection->db());
    StoreQuery::run(query,
                    QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                   "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                    QStringLiteral("end the other sessions"));
}
// Advisory locks held on the database: the pass's.
int advisoryLocks(const StoreLocation& location)
{
    const auto connection = StoreOpen::postgres(location);
    QSqlQuery query(connection->db());
    StoreQuery::run(query, QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted"),
                    QStringLiteral("count the locks"));
    return query.next() ? query.value(0).toInt() : -1;
}

bool toldLost(const QSignalSpy& failed)
{
    return std::any_of(failed.cbegin(), failed.cend(), [](const QList<QVariant>& args) {
        return args.at(0).toString().contains(QStringLiteral("потеряна"));
    });
}
} // namespace

// Two desktops on one store: what one stores, the other hears of and shows, without re-reading its own.
class WatchListSharingTest : public QObject
{
    Q_OBJECT

private slots:
    void otherDesktopHearsOfChecks_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("verified"); // over TLS, the server's certificate checked
        QTest::newRow("SQLite file") << false << false;
        QTest::newRow("PostgreSQL") << true << false;
        QTest::newRow("PostgreSQL over verified TLS") << true << true;
    }

    void otherDesktopHearsOfChecks()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, verified);
        StoreLocation location;
        QTemporaryDir folder;
        if (postgres) {
            if (!WatchTest::postgresNamed())
                QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
            if (verified && WatchTest::postgresPki(QStringLiteral("root.pem")).isEmpty())
                QSKIP(
                    "VECTRIS_TEST_PGSSLDIR is not set: the server speaks no TLS of the test PKI (scripts/postgres.sh)");
            location = verified ? WatchTest::verifiedPostgres() : WatchTest::postgres();
            WatchTest::emptyPostgres(location);
        } else {
            location.sqliteFile = folder.filePath(QStringLiteral("shared.sqlite"));
        }
        const Settings settings = Settings::defaults();
        WatchList writer(settings, location);
        writer.open();
        QTRY_VERIFY(writer.isOpen());
        WatchList reader(settings, location);
        QSignalSpy readerLearned(&reader, &WatchList::entriesLearned);
        QSignalSpy writerLearned(&writer, &WatchList::entriesLearned);
        reader.open();
        QTRY_VERIFY(reader.isOpen());
        QCOMPARE(readerLearned.size(), 1); // what was there at open

        // A number the writer adds appears at the reader.
        writer.add({Entity});
        QTRY_VERIFY(holds(reader.entries(), Entity));
        const qint64 id = idOf(writer, Entity);
        QVERIFY(id != 0);

        // Two checks, the second finding the liquidation: the reader's count of unseen changes follows.
        QSignalSpy readerUnseen(&reader, &WatchList::unseenChanged);
        emit writer.checker().checked(id, WatchTest::at(1), WatchTest::snapshot(0));
        emit writer.checker().checked(id, WatchTest::at(2), liquidating());
        QTRY_COMPARE(reader.unseenChanges(), 1);
        QVERIFY(!readerUnseen.isEmpty());
        QTRY_VERIFY(!reader.entries().isEmpty() && !reader.entries().first().changes.isEmpty());
        const WatchEntry heard = reader.entries().first();
        QCOMPARE(SnapshotChanges::heaviest(heard.changes), ChangeWeight::Stop);
        QVERIFY(!heard.changeSeen);
        QCOMPARE(writer.unseenChanges(), 1);

        // The reader's own write is news to the writer; the writer's own writes before it were not: its
        // only re-read is the one that brings the reader's number.
        reader.add({Trader});
        QTRY_VERIFY(holds(writer.entries(), Trader));
        QCOMPARE(writerLearned.size(), 1);
        QVERIFY(holds(writerLearned.last().at(1).value<QList<WatchEntry>>(), Trader));
        QVERIFY(!holds(writerLearned.last().at(0).value<QList<WatchEntry>>(), Trader));
    }

    // The shared database's session ends under the list: the list is no longer taken for open, the user
    // is told, and it is opened again, by "Обновить" (the window opened again) or by itself after a
    // while; then it hears the other desktops again.
    void lostConnectionIsToldAndTakenAgain_data()
    {
        QTest::addColumn<bool>("byItself");
        QTest::newRow("noticed at the next write, taken again by Обновить") << false;
        QTest::newRow("noticed and taken again by itself") << true;
    }

    void lostConnectionIsToldAndTakenAgain()
    {
        QFETCH(bool, byItself);
        if (!WatchTest::postgresNamed())
            QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
        const StoreLocation location = WatchTest::postgres();
        WatchTest::emptyPostgres(location);
        const Settings settings = Settings::defaults();
        WatchList reader(settings, location);
        // Its own round of looks, short for the test; the program's is 30 s.
        if (byItself)
            reader.setRetryInterval(200);
        reader.open();
        QTRY_VERIFY(reader.isOpen());
        QSignalSpy failed(&reader, &WatchList::failed);

        cutOtherSessions(location);
        if (!byItself)
            reader.add({Entity});
        QTRY_VERIFY_WITH_TIMEOUT(toldLost(failed), 10000);

        if (!byItself)
            reader.open();
        QTRY_VERIFY_WITH_TIMEOUT(reader.isOpen(), 10000);
        WatchList writer(settings, location);
        writer.open();
        QTRY_VERIFY(writer.isOpen());
        writer.add({Trader});
        QTRY_VERIFY(holds(reader.entries(), Trader));
    }

    // A pass under way holds the list's lock on its session; once the list has connected again after the
    // session was lost, its pass holds the lock anew.
    void passLockIsTakenAgain()
    {
        if (!WatchTest::postgresNamed())
            QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
        const StoreLocation location = WatchTest::postgres();
        WatchTest::emptyPostgres(location);
        // The registers take long to answer: the pass stays under way.
        LoopbackServer registers;
        LoopbackServer::Reply late = LoopbackServer::status(204, "No Content");
        late.delayBeforeMs = 10000;
        registers.onPrefix("/", [late](const RecordedRequest&) { return late; });
        WatchList list(loopbackSettings(registers), location);
        list.setRetryInterval(200);
        list.open();
        QTRY_VERIFY(list.isOpen());
        list.add({Entity});
        QTRY_VERIFY(holds(list.entries(), Entity));
        list.passInBackground();
        QTRY_COMPARE(advisoryLocks(location), 1);

        QSignalSpy failed(&list, &WatchList::failed);
        cutOtherSessions(location);
        QTRY_VERIFY_WITH_TIMEOUT(toldLost(failed), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(list.isOpen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(advisoryLocks(location), 1, 10000);
    }
};

QTEST_GUILESS_MAIN(WatchListSharingTest)
#include "tst_watchlistsharing.moc"
