// The watch list's re-check against the stand-in registers: watch_recheck/1000 checks 1 000 watched
// numbers (the taxpayer register, the state register's short and base cards, seat and activity, and its
// journal, and the licence register: seven calls a number), every answer 100 ms late and four requests
// in flight, against the ideal of 1000 × 7 × 100 ms ÷ 4 = 175 s. Every check is stored in an SQLite file as it ends.

#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace
{
void watchRecheck(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int delayMs = int(state.range(1));
    LoopbackServer server;
    installSampleRegisters(server, delayMs);
    const Settings settings = loopbackSettings(server);

    for (auto _ : state) {
        QTemporaryDir folder;
        StoreLocation location;
        location.sqliteFile = folder.filePath(QStringLiteral("watch.sqlite"));
        WatchList list(settings, location);
        list.add(SampleRegisters::listNumbers(count));
        QElapsedTimer taking;
        taking.start();
        while (list.entries().size() != count && taking.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (list.entries().size() != count) {
            state.SkipWithError("the store did not take the numbers");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        list.check();
        while (list.checker().isRunning() || list.isStoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        int failed = 0;
        for (const WatchEntry& entry : list.entries())
            failed += entry.lastFailed || !entry.lastChecked.isValid();
        const int calls = count * WatchCalls::callsPerNumber();
        const double idealSeconds = double(calls) * delayMs / 1000.0 / list.checker().maxInFlight();
        state.counters["numbers"] = count;
        state.counters["calls"] = calls;
        state.counters["failed"] = failed;
        state.counters["ratio_to_ideal"] = seconds / idealSeconds;
    }
}
} // namespace

BENCHMARK(watchRecheck)
    ->Name("watch_recheck/1000")
    ->Args({1000, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
