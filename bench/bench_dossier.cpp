// One number's dossier through its window (offscreen) against a loopback server that answers every call
// 200 ms late, four requests in flight: the time until the dossier is complete against the ideal of
// ceil(calls ÷ 4) × 200 ms, and the longest stall of the window's event loop meanwhile.

#include "dossier/DossierLoader.h"
#include "dossier/DossierWindow.h"
#include "registers/EntityRecords.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include <time.h>

namespace
{
constexpr int DelayMs = 200;
constexpr int Runs = 5;

// Every call of the fixture's legal entity, each answered after DelayMs.
void serveLate(LoopbackServer& server)
{
    const QString number = EntityAnswers::facts().number;
    for (RegisterCall call : EntityRecords::dossierCalls()) {
        const QByteArray body = EntityAnswers::registerBody(call);
        LoopbackServer::Reply reply = body.isEmpty() ? LoopbackServer::status(204, "No Content")
                                                     : LoopbackServer::text(body, "application/json;charset=UTF-8");
        reply.delayBeforeMs = DelayMs;
        server.on("/api/v2/egr/" + ServiceAddresses::callName(call).toLatin1() + '/' + number.toLatin1(), reply);
    }
    LoopbackServer::Reply tax = LoopbackServer::text(EntityAnswers::taxBody(), "text/xml; charset=UTF-8");
    tax.delayBeforeMs = DelayMs;
    server.on("/grp/getData", tax);
    LoopbackServer::Reply licences = LoopbackServer::text(EntityAnswers::licenceBody(), "application/json");
    licences.delayBeforeMs = DelayMs;
    server.on("/api/licenses/getAllPaged", licences);
}

struct Run
{
    double seconds = 0;
    qint64 longestStallMs = 0;
    double longestCpuMs = 0;
    bool complete = false;
};

// CPU time of the calling thread: on a loaded machine a late tick may be time the thread waited for a
// core, which its CPU time does not count.
qint64 threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

Run loadOnce(const Settings& settings, const QString& number)
{
    DossierWindow window(settings, number);
    window.show();
    // The window's first layout and paint are not the dossier's; the load it started is dropped.
    window.loader().cancel();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    // A probe every 2 ms: how much later than asked a tick comes is how long the loop was held up.
    constexpr int ProbeMs = 2;
    Run run;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(ProbeMs);
    probe.setTimerType(Qt::PreciseTimer);
    qint64 lastCpuUs = threadCpuUs();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.restart() - ProbeMs);
        const qint64 cpuUs = threadCpuUs();
        run.longestCpuMs = std::max(run.longestCpuMs, (cpuUs - lastCpuUs) / 1000.0);
        lastCpuUs = cpuUs;
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    lastCpuUs = threadCpuUs();
    probe.start();
    window.reload();
    while (!window.isLoaded() && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    run.seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();
    run.complete = window.isLoaded();
    return run;
}

void dossier(benchmark::State& state)
{
    LoopbackServer server;
    serveLate(server);
    const Settings settings = loopbackSettings(server);
    const QString number = EntityAnswers::facts().number;
    const int calls = DossierLoader::callCount();
    const int inFlight = settings.requestsPerHost;
    const double idealSeconds = std::ceil(double(calls) / inFlight) * DelayMs / 1000.0;

    for (auto _ : state) {
        std::vector<double> seconds;
        qint64 longestStallMs = 0;
        double longestCpuMs = 0;
        int incomplete = 0;
        for (int i = 0; i < Runs; ++i) {
            const Run run = loadOnce(settings, number);
            seconds.push_back(run.seconds);
            longestStallMs = std::max(longestStallMs, run.longestStallMs);
            longestCpuMs = std::max(longestCpuMs, run.longestCpuMs);
            incomplete += run.complete ? 0 : 1;
        }
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[seconds.size() / 2];
        state.SetIterationTime(median);
        state.counters["calls"] = calls;
        state.counters["in_flight"] = inFlight;
        state.counters["ideal_ms"] = idealSeconds * 1000;
        state.counters["median_ms"] = median * 1000;
        state.counters["ratio_to_ideal"] = median / idealSeconds;
        state.counters["worst_ratio"] = seconds.back() / idealSeconds;
        state.counters["longest_stall_ms"] = double(longestStallMs);
        state.counters["longest_ui_cpu_ms"] = longestCpuMs;
        state.counters["incomplete"] = incomplete;
    }
}
} // namespace

BENCHMARK(dossier)->Name("dossier")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
