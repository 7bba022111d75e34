// The list check against the stand-in registers: list_check/200 with every answer 100 ms late and four
// requests in flight, against the ideal of 200 × 2 × 100 ms ÷ 4 = 10 s, with the longest stretch the
// user-interface thread was busy; list_check/10000 against an instant stand-in, with the memory a row
// takes. The window is the program's own, on the offscreen platform.

#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>

#include <time.h>

namespace
{
// CPU time of the calling thread: on a loaded machine a gap between ticks may be time the thread
// waited for a core, which the CPU time between them does not count.
qint64 threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void listCheck(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int delayMs = int(state.range(1));
    LoopbackServer server;
    installSampleRegisters(server, delayMs);
    const Settings settings = loopbackSettings(server);
    const QString list = SampleRegisters::listNumbers(count).join(QLatin1Char('\n'));

    for (auto _ : state) {
        ListCheckWindow window(settings);
        window.show();
        // The first layout and paint are the window's, not the check's.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // A tick every 5 ms: the longest time between two ticks, less 5 ms, is the longest stretch the
        // thread did something else or waited for a core; the CPU time it used between two ticks is the
        // longest stretch it was busy.
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        QTimer ticker;
        ticker.setInterval(5);
        qint64 lastCpuUs = threadCpuUs();
        qint64 longestCpuUs = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
            const qint64 cpuUs = threadCpuUs();
            longestCpuUs = std::max(longestCpuUs, cpuUs - lastCpuUs);
            lastCpuUs = cpuUs;
        });
        const long beforeKb = residentKb();
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        lastCpuUs = threadCpuUs();
        ticker.start();
        window.checkText(list);
        while (window.checker().isRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = clock.nsecsElapsed() / 1e9;
        ticker.stop();
        state.SetIterationTime(seconds);

        int errors = 0;
        for (const CheckRow& row : window.checker().rows())
            errors += row.verdict == Verdict::Error || row.verdict == Verdict::NotChecked;
        const double idealSeconds = count * 2.0 * delayMs / 1000.0 / window.checker().maxInFlight();
        state.counters["rows"] = count;
        state.counters["errors"] = errors;
        state.counters["longest_ui_gap_ms"] = double(std::max<qint64>(0, longestGapMs - 5));
        state.counters["longest_ui_cpu_ms"] = longestCpuUs / 1000.0;
        if (delayMs > 0)
            state.counters["ratio_to_ideal"] = seconds / idealSeconds;
        state.counters["bytes_per_row"] = double(residentKb() - beforeKb) * 1024.0 / count;
    }
}
} // namespace

BENCHMARK(listCheck)
    ->Name("list_check/200")
    ->Args({200, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(listCheck)
    ->Name("list_check/10000")
    ->Args({10000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
