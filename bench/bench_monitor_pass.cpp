// One pass of the monitor over a long list: monitor_pass/sqlite and monitor_pass/postgres (the latter
// where VECTRIS_TEST_PGHOST names a server, as for the tests). 10 000 watched partners, each checked today
// already, one day since the last pass, 30 of them in that day's journal; every answer 100 ms late, four
// requests in flight. The pass should ask 1 + 30 × 7 requests (a full check: the tax register, five calls
// of the state register and the licence register) and take the ideal of 100 ms + ceil(30 × 7 ÷ 4) × 100 ms
// = 5.4 s, within 1.15 × that; storing the checks adds the rest.

#include "registers/MinskDay.h"
#include "registers/RegisterService.h"
#include "storage/StoreOpen.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "watchstore/MonitorPass.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// The partners with events are picked at every Watched / WithEvents-th place, so Watched must be
// at least WithEvents for them to be distinct: 10000 / 30 gives a step of 333, and the last one is
// at index 29 × 333 = 9657.
constexpr int Watched = 10000;
constexpr int WithEvents = 30;
constexpr int DelayMs = 100;

StoreLocation postgres()
{
    StoreLocation location;
    location.kind = StoreLocation::Kind::Postgres;
    location.host = qEnvironmentVariable("VECTRIS_TEST_PGHOST");
    location.port = qEnvironmentVariableIntValue("VECTRIS_TEST_PGPORT");
    // The integer reader gives 0 for a variable that is unset or not a number.
    if (location.port == 0)
        location.port = 5432;
    location.user = qEnvironmentVariable("VECTRIS_TEST_PGUSER");
    location.password = qEnvironmentVariable("VECTRIS_TEST_PGPASSWORD");
    location.database = qEnvironmentVariable("VECTRIS_TEST_PGDATABASE");
    return location;
}

// Destroys whatever these tables hold, so the variables must name a database that can be lost. IF
// EXISTS lets the first run on a new database through. The query is declared after the connection
// and so is destroyed before it.
void emptyPostgres(const StoreLocation& location)
{
    const auto connection = StoreOpen::postgres(location);
    QSqlQuery query(connection->db());
    query.exec(QStringLiteral("DROP TABLE IF EXISTS monitor_pending, monitor_state, check_changes, checks, "
                              "snapshots, entries, schema_version CASCADE"));
}

// Nine digits, not real numbers: the stand-in answers every one alike.
QStringList numbers()
{
    QStringList list;
    // Gives 300000000 to 300009999, all distinct and of the same length.
    for (int i = 0; i < Watched; ++i)
        list.append(QString::number(300000000 + i));
    return list;
}

// Each iteration fills a fresh store, runs one MonitorPass against the loopback server in a local
// event loop and times only the pass. The argument chooses the store: 0 for SQLite, anything else
// for PostgreSQL.
void monitorPass(benchmark::State& state)
{
    const bool onPostgres = state.range(0) != 0;
    if (onPostgres && qEnvironmentVariableIsEmpty("VECTRIS_TEST_PGHOST")) {
        state.SkipWithError("VECTRIS_TEST_PGHOST is not set");
        return;
    }
    // The same day keys the journal, goes into the pass options and fixes the day of the previous
    // pass; with different days the journal's events could fall outside the pass.
    const QDate today = MinskDay::ofUtcMsecs(QDateTime::currentMSecsSinceEpoch());
    const QStringList watched = numbers();
    QStringList changed;
    for (int i = 0; i < WithEvents; ++i)
        changed.append(watched[i * (Watched / WithEvents)]);

    LoopbackServer server;
    const QHash<QDate, QStringList> journal{{today, changed}};
    server.onPrefix("/api/v2/egr/", [](const RecordedRequest&) {
        LoopbackServer::Reply reply = LoopbackServer::status(204, "No Content");
        reply.delayBeforeMs = DelayMs;
        return reply;
    });
    // A journal request also begins with the general prefix above, whose 204 carries no events.
    // The handler keeps its own copy of the journal, because the local one is declared after the
    // server and is destroyed first.
    server.onPrefix("/api/v2/egr/getEventByPeriod/", [journal, today](const RecordedRequest&) {
        LoopbackServer::Reply reply =
            LoopbackServer::text(JournalAnswers::body(today, today, journal), "application/json");
        reply.delayBeforeMs = DelayMs;
        return reply;
    });
    server.onPrefix("/grp/getData", [](const RecordedRequest&) {
        LoopbackServer::Reply reply = LoopbackServer::status(400, "Bad Request");
        // The refusal is late too: the ideal counts every call at the full delay.
        reply.delayBeforeMs = DelayMs;
        return reply;
    });
    server.onPrefix("/api/licenses/", [](const RecordedRequest&) {
        LoopbackServer::Reply reply = LoopbackServer::text(R"({"items":[]})", "application/json");
        reply.delayBeforeMs = DelayMs;
        return reply;
    });
    const Settings settings = loopbackSettings(server);

    for (auto _ : state) {
        // Declared before the store, so that the store is destroyed before the folder and its
        // database file are removed.
        QTemporaryDir folder;
        StoreLocation location;
        if (onPostgres) {
            location = postgres();
            emptyPostgres(location);
        } else {
            location.sqliteFile = folder.filePath(QStringLiteral("watch.sqlite"));
        }
        auto store = WatchStore::open(location);
        store->add(watched);
        // Every one checked today: no full check is due.
        const QDateTime now = QDateTime::currentDateTime();
        Snapshot snapshot;
        snapshot.registerFound = true;
        snapshot.stateCode = QStringLiteral("1");
        for (const WatchEntry& entry : store->entries())
            store->storeCheck(entry.id, now, snapshot, Verdict::Active, {});
        store->finishPass(today.addDays(-1));
        // The request counter below reads this list, so it must hold nothing from an earlier
        // iteration.
        server.clearRequests();

        PassOptions options;
        options.today = today;
        MonitorPass pass(*store, settings, options, std::make_shared<RegisterService>(settings));
        PassResult result;
        QEventLoop loop;
        // Connected before start(). The signal has to come while the loop runs: a quit() before
        // exec() has no effect, and the wait has no time limit.
        QObject::connect(&pass, &MonitorPass::finished, &loop, [&](const PassResult& finished) {
            result = finished;
            loop.quit();
        });
        // Filling the store with 10 000 checks stays outside the measured time.
        QElapsedTimer clock;
        clock.start();
        pass.start();
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        const int perCheck = WatchCalls::callsPerNumber();
        const int idealRequests = 1 + WithEvents * perCheck;
        // The cast keeps the fraction for ceil: 210 / 4 is 52.5 and rounds up to 53, where integer
        // division would give 52 and an ideal of 5.3 s. The 4 is written out here, so it must
        // follow the number of requests in flight in the settings.
        const double idealSeconds = DelayMs / 1000.0 * (1 + std::ceil(double(WithEvents * perCheck) / 4));
        state.counters["checked"] = double(result.checks.size());
        state.counters["requests"] = double(server.requests().size());
        state.counters["ideal_requests"] = idealRequests;
        state.counters["ideal_seconds"] = idealSeconds;
        state.counters["ratio_to_ideal"] = seconds / idealSeconds;
        state.counters["most_in_flight"] = server.mostInFlight();
        if (!result.ran())
            state.SkipWithError(result.failure.toStdString().c_str());
    }
}
} // namespace

// Manual time makes the reported figure the pass alone, without the preparation done inside the
// loop.
BENCHMARK(monitorPass)->Name("monitor_pass/sqlite")->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(monitorPass)->Name("monitor_pass/postgres")->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // The event loop in monitorPass needs an application object; no widgets are made, so the core
    // one is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
