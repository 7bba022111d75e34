// The watch list's storage on SQLite. "What changed": entries() over 10 000 entries of 50 checks each,
// the list the window shows after every check (goal: at most 50 ms). And the room an unchanged check
// takes in the file (goal: at most 200 bytes), measured after a checkpoint has folded the log into it.

#include "storage/StoreConnection.h"
#include "storage/StoreQuery.h"
#include "watchstore/WatchStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace
{
constexpr int entryCount = 10000;
// The fill puts its changes in rounds 10 and 30 and its failures in rounds 40 to 49, so with fewer
// than 50 rounds some entries would never fail.
constexpr int checksPerEntry = 50;

// One check a day at 06:00 UTC, so a higher round is always a later check: round 40 falls on
// 2026-02-14.
QDateTime at(int round)
{
    return QDateTime(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC).addDays(round);
}

// The entry number settles everything but the address, where the variant picks the room: entry 1
// with variant 0 is at "ул. Садовая, 1, пом. 1", with variant 1 at "пом. 2". Two snapshots of one
// entry with the same variant are equal, which is what makes a check an unchanged one.
Snapshot snapshotOf(int entry, int variant)
{
    Snapshot s;
    s.taxFound = true;
    s.taxStatusCode = QStringLiteral("A");
    s.taxStatusText = QStringLiteral("Действующий");
    s.taxName = QStringLiteral("ООО «Контрагент %1»").arg(entry);
    s.taxAddress = QStringLiteral("г. Минск, ул. Садовая, %1, пом. %2").arg(entry % 200).arg(variant + 1);
    s.registerFound = true;
    s.stateCode = QStringLiteral("1");
    s.stateText = QStringLiteral("Действующий");
    s.registered = QStringLiteral("2003-02-12");
    s.name = QStringLiteral("Общество с ограниченной ответственностью «Контрагент %1»").arg(entry);
    s.address = s.taxAddress;
    s.activityCode = QStringLiteral("46900");
    s.activityName = QStringLiteral("Оптовая торговля широким ассортиментом товаров без специализации");
    s.eventIds = {QStringLiteral("101"), QStringLiteral("102")};
    s.eventNames = {QStringLiteral("2003-02-12 Государственная регистрация"),
                    QStringLiteral("2015-06-01 Изменение места нахождения")};
    return s;
}

// Works over a connection of its own while the caller's store is still open. Only the main file is
// sized, so pages still in the write-ahead log would be left out without the checkpoint.
qint64 fileSizeAfterCheckpoint(const QString& path)
{
    StoreConnection raw(QStringLiteral("QSQLITE"));
    raw.db().setDatabaseName(path);
    raw.db().open();
    QSqlQuery query(raw.db());
    StoreQuery::run(query, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("checkpoint"));
    return QFileInfo(path).size();
}

// The list, filled once through the store itself: 10 000 entries, 50 rounds of checks, where each entry
// changes twice and fails once.
struct FilledList
{
    // Removes the directory when destroyed, so it is held here for as long as the list is to be
    // opened again.
    QTemporaryDir folder;
    StoreLocation location;
    double fillSeconds = 0;

    FilledList()
    {
        location.sqliteFile = folder.filePath(QStringLiteral("watch-list.sqlite"));
        QElapsedTimer timer;
        timer.start();
        const auto store = WatchStore::open(location);
        QStringList numbers;
        for (int i = 0; i < entryCount; ++i)
            numbers.append(QString::number(190000000 + i));
        store->add(numbers);
        const QList<WatchEntry> entries = store->entries();
        for (int round = 0; round < checksPerEntry; ++round) {
            for (int i = 0; i < entries.size(); ++i) {
                // The variant steps in the same rounds that are marked as changed: 0 in rounds 0
                // to 9, 1 from round 10, 2 from round 30. The two lines must be altered together,
                // or addresses would move without a recorded change.
                const int variant = round < 10 ? 0 : round < 30 ? 1 : 2;
                const bool changed = round == 10 || round == 30;
                // Spreads the failures evenly over the last ten rounds: entry 7 fails in round 47
                // only, entry 10 in round 40.
                if (round == 40 + i % 10) {
                    Snapshot failed;
                    failed.failure = QStringLiteral("ЕГР не ответил");
                    store->storeCheck(entries[i].id, at(round), failed, Verdict::Error, {});
                } else {
                    const QList<SnapshotChange> changes =
                        changed ? QList<SnapshotChange>{{ChangeKind::Moved, ChangeWeight::Warning, QString(),
                                                         snapshotOf(i, variant).address}}
                                : QList<SnapshotChange>();
                    store->storeCheck(entries[i].id, at(round), snapshotOf(i, variant), Verdict::Active, changes);
                }
            }
        }
        // Taken before the checkpoint below, so the fill time leaves that out.
        fillSeconds = timer.elapsed() / 1000.0;
        std::fprintf(stderr, "filled %d entries x %d checks in %.1f s, %lld bytes\n", entryCount, checksPerEntry,
                     fillSeconds, static_cast<long long>(fileSizeAfterCheckpoint(location.sqliteFile)));
    }
};

// Filled on the first call and kept until the program ends, since the library may call a benchmark
// function several times while it settles the iteration count.
FilledList& filledList()
{
    static FilledList list;
    return list;
}

void whatChanged(benchmark::State& state)
{
    // Fetched before the clock starts, so that a first call's fill does not count as opening time.
    FilledList& list = filledList();
    // Opening reads the whole file once (the quick check that finds a damaged one).
    QElapsedTimer opening;
    opening.start();
    const auto store = WatchStore::open(list.location);
    state.counters["open_ms"] = double(opening.nsecsElapsed()) / 1e6;
    int unseen = 0;
    for (auto _ : state) {
        const QList<WatchEntry> entries = store->entries();
        benchmark::DoNotOptimize(entries.constData());
        // The walk is timed along with entries(). The sum runs on over all iterations and serves
        // only to keep the reads from being optimised away.
        for (const WatchEntry& entry : entries)
            unseen += entry.changeSeen ? 0 : 1;
    }
    state.counters["entries"] = entryCount;
    state.counters["checks_per_entry"] = checksPerEntry;
    state.counters["fill_s"] = list.fillSeconds;
    benchmark::DoNotOptimize(unseen);
}

void unchangedCheck(benchmark::State& state)
{
    QTemporaryDir folder;
    StoreLocation location;
    location.sqliteFile = folder.filePath(QStringLiteral("watch-list.sqlite"));
    const auto store = WatchStore::open(location);
    store->add({QStringLiteral("190000001")});
    const qint64 id = store->entries().constFirst().id;
    const Snapshot snapshot = snapshotOf(1, 0);
    int round = 0;
    // The first check is stored before the starting size is taken, so what it adds to the file is
    // not counted. Growth of 2 000 000 bytes over the 20 000 later checks would give 100 bytes a
    // check.
    store->storeCheck(id, at(round++), snapshot, Verdict::Active, {});
    const qint64 before = fileSizeAfterCheckpoint(location.sqliteFile);
    for (auto _ : state)
        store->storeCheck(id, at(round++), snapshot, Verdict::Active, {});
    const qint64 after = fileSizeAfterCheckpoint(location.sqliteFile);
    state.counters["bytes_per_check"] = double(after - before) / double(state.iterations());
}
} // namespace

BENCHMARK(whatChanged)->Name("watchlist_what_changed/10000x50")->Unit(benchmark::kMillisecond);
// Enough checks that the file's growth is many pages, not the rounding of one.
BENCHMARK(unchangedCheck)->Name("watchlist_unchanged_check")->Iterations(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Qt's SQL drivers need an application object, so it is made before any benchmark opens a
    // store.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
