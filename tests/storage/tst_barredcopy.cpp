/*
 * Drives BarredCopy against a loopback server that plays the register and a real database, SQLite
 * or PostgreSQL. A test sets what the server answers, makes a copy, asks it and waits for ready(),
 * then compares the index, the number of downloads and the pages the server saw. A second
 * BarredCopy on the same database stands for another start of the program and shows what was
 * really stored. Time comes from m_now, so a test can let hours pass without waiting.
 */
#include "registers/RegisterService.h"
#include "storage/BarredCopy.h"
#include "storage/StoreOpen.h"
#include "storage/StoreQuery.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace
{
const QByteArray PagePath = "/directory/api/v1/locked_suppliers/page";
// Upper limit in milliseconds for one ready() signal; a wait ends as soon as the signal comes.
constexpr int WaitMs = 20000;

// One page: 190000001 barred since 12.03.2026 for `grounds`, 190000002 taken off on 15.03.2019.
void serve(LoopbackServer& server, const QByteArray& grounds)
{
    // The handler runs after serve() has returned, so it keeps its own copy of the grounds. They
    // go into the JSON unescaped and must hold no quotes or backslashes. The first number is sent
    // as a JSON number and the second as a string, and both must be found by text later. Calling
    // serve() or refuse() again replaces the answer for this path.
    server.on(PagePath, [grounds](const RecordedRequest&) {
        const QByteArray body = R"({"content": [)"
                                R"({"providerunp": 190000001, "name": "ООО «Первый»", "baseincl": ")"
                                + grounds
                                + R"(", "adddate": 1773262800000, "deldate": null, "uuid": "u1", "chainUuid": "c1"},)"
                                  R"({"providerunp": "190000002", "name": "ООО Второй", "baseincl": "б",)"
                                  R"( "baseexcl": "отменено", "adddate": 1045087200000, "deldate": 1552597200000,)"
                                  R"( "uuid": "u2", "chainUuid": "c2"}],)"
                                  R"( "totalPages": 1, "totalElements": 2})";
        return LoopbackServer::text(body, "application/json");
    });
}

// Answers with status 503, so the download fails although the server can be reached.
void refuse(LoopbackServer& server)
{
    server.on(PagePath, [](const RecordedRequest&) {
        LoopbackServer::Reply reply = LoopbackServer::text("down", "text/plain");
        reply.status = 503;
        return reply;
    });
}

// Counts what reached the server, as a check on downloads() that does not rely on the copy's own
// counting.
int pagesAsked(const LoopbackServer& server)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == PagePath ? 1 : 0;
    return count;
}

StoreLocation postgres()
{
    StoreLocation location;
    location.kind = StoreLocation::Kind::Postgres;
    location.host = qEnvironmentVariable("VECTRIS_TEST_PGHOST");
    location.port = qEnvironmentVariableIntValue("VECTRIS_TEST_PGPORT");
    // The variable reads as 0 when it is unset or no number; 5432 is PostgreSQL's usual port.
    if (location.port == 0)
        location.port = 5432;
    location.user = qEnvironmentVariable("VECTRIS_TEST_PGUSER");
    location.password = qEnvironmentVariable("VECTRIS_TEST_PGPASSWORD");
    location.database = qEnvironmentVariable("VECTRIS_TEST_PGDATABASE");
    return location;
}

// The copy's tables gone, so each test starts from a database without them.
void emptyPostgres(const StoreLocation& location)
{
    const auto connection = StoreOpen::postgres(location);
    // The connection is declared first and so outlives the query that uses it.
    QSqlQuery query(connection->db());
    StoreQuery::run(query, QStringLiteral("DROP TABLE IF EXISTS barred_suppliers, barred_copy, barred_copy_version"),
                    QStringLiteral("empty the test database"));
}

} // namespace

// The copy of the register of barred suppliers in the program's database: stored, read back, replaced,
// kept when a download fails, and taken at most once a day.
class BarredCopyTest : public QObject
{
    Q_OBJECT

private:
    StoreLocation m_location;
    // One folder serves the whole run, so init() names each database file after its test.
    QTemporaryDir m_folder;
    // Owned here: made in init() and deleted in cleanup().
    LoopbackServer* m_server = nullptr;
    std::shared_ptr<RegisterService> m_service;
    QDateTime m_now;

    // The location is fixed when the copy is made, so later changes to m_location do not reach it.
    // The clock is read through this object, so moving m_now affects copies that already exist.
    std::unique_ptr<BarredCopy> makeCopy()
    {
        const StoreLocation location = m_location;
        auto copy = std::make_unique<BarredCopy>(m_service, [location] { return location; });
        copy->setClock([this] { return m_now; });
        return copy;
    }

    // The wait only counts signals that arrive while it runs, so ready() must come from the event
    // loop and not from inside request(), even when the database already has the copy. With force
    // set, a copy that is still fresh is downloaded again.
    static void ask(BarredCopy& copy, bool force = false)
    {
        QSignalSpy ready(&copy, &BarredCopy::ready);
        copy.request(force);
        QVERIFY(ready.wait(WaitMs));
        QCOMPARE(ready.count(), 1);
        QVERIFY(!copy.isBusy());
    }

private slots:
    // Runs before each test and gives it an empty database and a new server. Without a PostgreSQL
    // host the skip here leaves out the test itself.
    void init()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        if (onPostgres) {
            if (qEnvironmentVariableIsEmpty("VECTRIS_TEST_PGHOST"))
                QSKIP("VECTRIS_TEST_PGHOST names no PostgreSQL server");
            m_location = postgres();
            emptyPostgres(m_location);
        } else {
            m_location = StoreLocation();
            m_location.sqliteFile = m_folder.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction()));
            QFile::remove(m_location.sqliteFile);
        }
        m_server = new LoopbackServer;
        m_service = std::make_shared<RegisterService>(loopbackSettings(*m_server));
        // The copy's time is when the register answered; the test's clock moves on from there.
        m_now = QDateTime::currentDateTimeUtc().addSecs(60);
    }

    // The service is released before the server it talks to. The pointer is cleared so that it
    // does not dangle if the next init() skips before making a new server.
    void cleanup()
    {
        m_service.reset();
        delete m_server;
        m_server = nullptr;
    }

    // Global data: every test runs once for each row, first on SQLite and then on PostgreSQL.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("onPostgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    void storedAndReadBackIntoTheIndex()
    {
        serve(*m_server, "ст. 16");
        {
            // The inner block destroys this copy, so the next one can know the rows only from the
            // database.
            auto copy = makeCopy();
            ask(*copy);
            QCOMPARE(copy->downloads(), 1);
            QVERIFY(copy->problem().isEmpty());
        }
        // Another start of the program reads the copy from the database, not from the register.
        auto again = makeCopy();
        ask(*again);
        QCOMPARE(again->downloads(), 0);
        QCOMPARE(pagesAsked(*m_server), 1);
        const BarredSupplierIndex& index = again->index();
        QCOMPARE(index.copy().rows.size(), 2);
        QVERIFY(index.copy().takenAt.isValid());
        QVERIFY(index.isBarred(QStringLiteral("190000001")));
        const BarredSupplier barred = index.lookUp(QStringLiteral("190000001")).value(0);
        QCOMPARE(barred.name, QStringLiteral("ООО «Первый»"));
        QCOMPARE(barred.inclusionGrounds, QStringLiteral("ст. 16"));
        // 1773262800000 ms is 21:00 UTC on 11 March 2026, which is midnight on the 12th at UTC+3.
        // Taking the UTC date would give a day too early.
        QCOMPARE(barred.added, QDate(2026, 3, 12));
        QVERIFY(barred.removed.isNull());
        QCOMPARE(barred.chainId, QStringLiteral("c1"));
        // An entry taken off the register no longer bars, but lookUp() still finds it with its
        // removal date and grounds.
        QVERIFY(!index.isBarred(QStringLiteral("190000002")));
        const BarredSupplier former = index.lookUp(QStringLiteral("190000002")).value(0);
        QCOMPARE(former.removed, QDate(2019, 3, 15));
        QCOMPARE(former.removalGrounds, QStringLiteral("отменено"));
        QVERIFY(index.lookUp(QStringLiteral("190000003")).isEmpty());
    }

    void newCopyReplacesTheOld()
    {
        serve(*m_server, "старое");
        {
            auto copy = makeCopy();
            ask(*copy);
        }
        serve(*m_server, "новое");
        {
            auto copy = makeCopy();
            // Forced, because the stored copy is only moments old and would otherwise be used.
            ask(*copy, true);
            QCOMPARE(copy->downloads(), 1);
        }
        auto again = makeCopy();
        ask(*again);
        QCOMPARE(again->downloads(), 0);
        // Two rows and not four: the new copy replaces the old rows instead of adding to them.
        QCOMPARE(again->index().copy().rows.size(), 2);
        QCOMPARE(again->index().lookUp(QStringLiteral("190000001")).value(0).inclusionGrounds, QStringLiteral("новое"));
    }

    void failedDownloadKeepsTheOld()
    {
        serve(*m_server, "старое");
        auto copy = makeCopy();
        ask(*copy);
        const QDateTime takenAt = copy->index().copy().takenAt;
        refuse(*m_server);
        ask(*copy, true);
        // Failed attempts count as downloads too: one that worked and one refused make 2.
        QCOMPARE(copy->downloads(), 2);
        QVERIFY(!copy->problem().isEmpty());
        QCOMPARE(copy->index().copy().takenAt, takenAt);
        QVERIFY(copy->index().isBarred(QStringLiteral("190000001")));

        // And in the database.
        copy.reset();
        // The first copy is gone, so this one shows that the failure left the stored rows and
        // their time alone.
        auto again = makeCopy();
        ask(*again);
        QCOMPARE(again->downloads(), 0);
        QCOMPARE(again->index().copy().takenAt, takenAt);
        QCOMPARE(again->index().copy().rows.size(), 2);
    }

    void noCopyWhenNoneCouldBeHad()
    {
        refuse(*m_server);
        auto copy = makeCopy();
        // ready() is emitted even when there is neither a stored copy nor a download; the index is
        // then empty and problem() tells why.
        ask(*copy);
        QVERIFY(copy->index().copy().isEmpty());
        QVERIFY(!copy->problem().isEmpty());
    }

    // A damaged list file is the watch list's to move aside and tell about: the copy leaves it where it
    // is and keeps what it downloaded in memory.
    void damagedFileLeftToTheWatchList()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        if (onPostgres)
            QSKIP("a file of this computer's own");
        // The file is spoilt before the copy first opens it.
        QFile damaged(m_location.sqliteFile);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("это не база данных");
        damaged.close();
        serve(*m_server, "ст. 16");
        auto copy = makeCopy();
        ask(*copy);
        QVERIFY(copy->index().isBarred(QStringLiteral("190000001")));
        QFile kept(m_location.sqliteFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("это не база данных"));
        const QFileInfo file(m_location.sqliteFile);
        // No file with the same name plus a further ending may appear beside it, so nothing was
        // moved aside.
        QCOMPARE(file.dir().entryList({file.fileName() + QStringLiteral(".*")}, QDir::Files), QStringList());
    }

    void notDownloadedTwiceInADay()
    {
        serve(*m_server, "ст. 16");
        auto copy = makeCopy();
        ask(*copy);
        // The clock started a minute ahead, so the copy is now about 23 hours old and still fresh.
        m_now = m_now.addSecs(23 * 3600);
        ask(*copy);
        auto other = makeCopy();
        ask(*other);
        // Both objects share the single download: the first made it, the other read it from the
        // database.
        QCOMPARE(copy->downloads() + other->downloads(), 1);
        QCOMPARE(pagesAsked(*m_server), 1);

        // A day on, the copy is taken anew.
        m_now = m_now.addSecs(2 * 3600);
        // 23 hours and 2 more make 25, past the day, so an unforced request downloads again.
        ask(*copy);
        QCOMPARE(copy->downloads(), 2);
        QCOMPARE(pagesAsked(*m_server), 2);
    }

    // The user moves the watch list elsewhere: the copy follows it to the database chosen now.
    void followsTheLocationChosen()
    {
        QFETCH_GLOBAL(bool, onPostgres);
        if (onPostgres)
            QSKIP("one PostgreSQL database to test against");
        serve(*m_server, "ст. 16");
        // Unlike makeCopy(), this hands over a function that reads a shared location, so the
        // change below reaches the copy already made.
        auto chosen = std::make_shared<StoreLocation>(m_location);
        auto copy = std::make_unique<BarredCopy>(m_service, [chosen] { return *chosen; });
        copy->setClock([this] { return m_now; });
        ask(*copy);
        chosen->sqliteFile = m_folder.filePath(QStringLiteral("moved.sqlite"));
        ask(*copy, true);
        QCOMPARE(copy->downloads(), 2);

        // makeCopy() reads m_location, so the new copy opens the moved file. No download there
        // proves the forced one was stored in it.
        m_location = *chosen;
        auto moved = makeCopy();
        ask(*moved);
        QCOMPARE(moved->downloads(), 0);
        QCOMPARE(moved->index().copy().rows.size(), 2);
    }

    void requestsWhileBusyShareOneAnswer()
    {
        serve(*m_server, "ст. 16");
        auto copy = makeCopy();
        QSignalSpy ready(copy.get(), &BarredCopy::ready);
        copy->request();
        copy->request();
        QVERIFY(ready.wait(WaitMs));
        // Gives a second ready() time to arrive, which would otherwise be missed by the count
        // below.
        QTest::qWait(50);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(copy->downloads(), 1);
    }
};

// No widgets are used, so an application without a GUI is enough; it still provides the event loop
// the waits need.
QTEST_GUILESS_MAIN(BarredCopyTest)
#include "tst_barredcopy.moc"
