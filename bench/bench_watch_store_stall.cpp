// The watch list's window (offscreen) and its store: how long the window's event loop is held up at
// most (a 5 ms timer noting the largest gap between its ticks; goal ≤ 50 ms).
// - watch_store_unreachable: the store is a PostgreSQL server that takes the connection and never
//   answers (a loopback listener that never reads), from the window shown until the store has given up.
// - watch_store_check/200: a check of 200 partners against the stand-in registers (answers at once),
//   every result stored into an SQLite file, from the click until the last row shows its check
//   (longest_stall_ms), and from the first row that shows its check on (longest_stall_storing_ms: the
//   click itself queues the 1 400 calls of the check on the window's thread, as before).

#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchlist/WatchListModel.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/WatchList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace
{
constexpr int ProbeMs = 5;

// A timer every 5 ms: how much later than asked a tick comes is how long the loop was held up. Boxes
// the window opens are closed as they come, as a user would.
class StallProbe
{
public:
    StallProbe()
    {
        m_probe.setInterval(ProbeMs);
        m_probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_probe, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceTick.restart() - ProbeMs;
            m_longestMs = std::max(m_longestMs, gap);
            m_longestSinceMarkMs = std::max(m_longestSinceMarkMs, gap);
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        m_sinceTick.start();
        m_probe.start();
    }

    qint64 longestMs() const { return m_longestMs; }
    // The longest since mark() was first called.
    void mark()
    {
        if (!std::exchange(m_marked, true))
            m_longestSinceMarkMs = 0;
    }
    qint64 longestSinceMarkMs() const { return m_longestSinceMarkMs; }

    // Runs the loop until `done` holds or the time is up; false when it is up.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            // The probe's ticks wake the loop at least every 5 ms.
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    QTimer m_probe;
    QElapsedTimer m_sinceTick;
    qint64 m_longestMs = 0;
    qint64 m_longestSinceMarkMs = 0;
    bool m_marked = false;
};

void unreachable(benchmark::State& state)
{
    // Takes connections (the system completes them) and never reads or answers.
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("no loopback listener");
        return;
    }
    LoopbackServer registers;
    StoreLocation location;
    location.kind = StoreLocation::Kind::Postgres;
    location.host = QStringLiteral("127.0.0.1");
    location.port = silent.serverPort();
    location.user = QStringLiteral("vectris");
    location.database = QStringLiteral("watch");

    for (auto _ : state) {
        WatchList list(loopbackSettings(registers), location);
        bool failed = false;
        QObject::connect(&list, &WatchList::failed, [&] { failed = true; });
        WatchListWindow window(list);
        QElapsedTimer clock;
        clock.start();
        StallProbe probe;
        window.show();
        const bool gaveUp = StallProbe::waitFor([&] { return failed; }, 30000);
        // A few ticks after the failure was told.
        const qint64 toldAt = clock.elapsed();
        StallProbe::waitFor([&] { return clock.elapsed() > toldAt + 200; }, 1000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["gave_up"] = gaveUp ? 1 : 0;
        state.counters["longest_stall_ms"] = double(probe.longestMs());
    }
}

void checkIntoSqlite(benchmark::State& state)
{
    const int count = int(state.range(0));
    LoopbackServer server;
    installSampleRegisters(server, 0);
    const Settings settings = loopbackSettings(server);

    for (auto _ : state) {
        QTemporaryDir folder;
        StoreLocation location;
        location.sqliteFile = folder.filePath(QStringLiteral("watch.sqlite"));
        WatchList list(settings, location);
        WatchListWindow window(list);
        window.show();
        window.addNumbers(SampleRegisters::listNumbers(count));
        const auto rows = [&] { return window.model()->rowCount() == count; };
        if (!StallProbe::waitFor(rows, 30000)
            || !StallProbe::waitFor([&] { return window.checkAllButton()->isEnabled(); }, 30000)) {
            state.SkipWithError("the store did not take the numbers");
            return;
        }
        StallProbe probe;
        // From the first result shown on, the window stores and shows results; before, it asks for them.
        const auto allChecked = [&] {
            const QList<WatchEntry>& entries = window.model()->entries();
            const auto checked = [](const WatchEntry& entry) { return entry.lastChecked.isValid(); };
            if (std::any_of(entries.cbegin(), entries.cend(), checked))
                probe.mark();
            return !list.checker().isRunning() && std::all_of(entries.cbegin(), entries.cend(), checked);
        };
        QElapsedTimer clock;
        clock.start();
        window.checkAllButton()->click();
        const bool complete = StallProbe::waitFor(allChecked, 120000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["numbers"] = count;
        state.counters["complete"] = complete ? 1 : 0;
        state.counters["longest_stall_ms"] = double(probe.longestMs());
        state.counters["longest_stall_storing_ms"] = double(probe.longestSinceMarkMs());
    }
}
} // namespace

BENCHMARK(unreachable)->Name("watch_store_unreachable")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(checkIntoSqlite)
    ->Name("watch_store_check/200")
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No keychain: the password lookup gives up at once rather than waiting for a session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
