// Everything at once against one loopback host that answers every call 100 ms late: a list check of
// 200 numbers, a watch re-check of 200 and three dossiers, started together. The server counts the
// most requests in flight at once, which must stay at the per-host limit; the time is set against the
// ideal of all calls ÷ limit × 100 ms.

#include "dossier/DossierLoader.h"
#include "listcheck/ListChecker.h"
#include "registers/EntityRecords.h"
#include "registers/RegisterService.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchChecker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace
{
constexpr int DelayMs = 100;
constexpr int ListCount = 200;
constexpr int WatchCount = 200;
constexpr int Dossiers = 3;

void sharedLoad(benchmark::State& state)
{
    LoopbackServer server;
    installSampleRegisters(server, DelayMs);
    const Settings settings = loopbackSettings(server);
    // Numbers of their own for each, so that no call is the same as another.
    const QStringList numbers = SampleRegisters::listNumbers(ListCount + WatchCount + Dossiers);

    for (auto _ : state) {
        server.clearRequests();
        // The program's one service, as the main window hands it to every feature.
        const auto registers = std::make_shared<RegisterService>(settings);
        ListChecker list(settings, nullptr, registers);
        QList<ListEntry> entries;
        for (int i = 0; i < ListCount; ++i)
            entries.append(ListEntry{numbers.at(i), {}});
        list.setEntries(entries);
        WatchChecker watch(settings, nullptr, registers);
        QList<WatchTarget> targets;
        for (int i = 0; i < WatchCount; ++i)
            targets.append(WatchTarget{i + 1, numbers.at(ListCount + i)});
        std::vector<std::unique_ptr<DossierLoader>> dossiers;
        for (int i = 0; i < Dossiers; ++i)
            dossiers.push_back(
                std::make_unique<DossierLoader>(settings, numbers.at(ListCount + WatchCount + i), nullptr, registers));

        QElapsedTimer clock;
        clock.start();
        list.start();
        watch.check(targets);
        for (const auto& dossier : dossiers)
            dossier->start();
        const auto busy = [&] {
            bool any = list.isRunning() || watch.isRunning();
            for (const auto& dossier : dossiers)
                any = any || dossier->isRunning();
            return any;
        };
        while (busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        const int calls =
            ListCount * 2 + WatchCount * WatchCalls::callsPerNumber() + Dossiers * DossierLoader::callCount();
        const int limit = settings.requestsPerHost;
        const double idealSeconds = double(calls) * DelayMs / 1000.0 / limit;
        state.counters["calls"] = calls;
        state.counters["requests"] = server.requests().size();
        state.counters["most_in_flight"] = server.mostInFlight();
        state.counters["limit"] = limit;
        state.counters["ratio_to_ideal"] = seconds / idealSeconds;
    }
}
} // namespace

BENCHMARK(sharedLoad)->Name("shared_load")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
