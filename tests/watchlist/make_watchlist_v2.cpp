// Writes data/watch-list-v2.sqlite: an SQLite file of the store's second schema version, written by the
// second version's own store the way the watch list stored a check then (the verdict's words, the change
// lines with their stop marks), which tst_watchstore migrates. It builds only against that store, as in
// commit 363c4cd, whose build makes it:
//   build/tests/watchlist/make_watchlist_v2 tests/watchlist/data/watch-list-v2.sqlite
//
// The sample: 190000001 ("поставщик") moved (seen), failed, went into liquidation under a new name
// (unseen) and failed again; 190000002 was never checked; 190000003 ("склад") took another activity code
// (seen); 190000004 carries a line today's comparison does not make (an earlier program's); 190000005
// only ever failed.
#include "WatchTestSupport.h"

#include "registers/Verdict.h"
#include "storage/StoreConnection.h"
#include "storage/StoreQuery.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

namespace
{
// As WatchList::store did: the change against the last snapshot that answered, the verdict's words.
void check(WatchStore& store, qint64 id, int minute, const Snapshot& snapshot)
{
    QString verdict = Verdicts::text(Verdict::Error);
    QString changes;
    if (!snapshot.failed()) {
        verdict = Verdicts::text(WatchCalls::verdictOf(snapshot));
        Snapshot last;
        if (store.lastSnapshot(id, &last))
            changes = SnapshotChanges::text(SnapshotChanges::between(last, snapshot));
    }
    store.storeCheck(id, WatchTest::at(minute), snapshot, verdict, changes);
}

void fill(WatchStore& store)
{
    store.add({QStringLiteral("190000001"), QStringLiteral("190000002"), QStringLiteral("190000003"),
               QStringLiteral("190000004"), QStringLiteral("190000005")});
    const QList<WatchEntry> entries = store.entries();
    const qint64 first = entries[0].id;
    const qint64 third = entries[2].id;
    const qint64 fourth = entries[3].id;
    const qint64 fifth = entries[4].id;
    store.setNote(first, QStringLiteral("поставщик"));
    store.setNote(third, QStringLiteral("склад"));

    check(store, first, 1, WatchTest::snapshot(0));
    check(store, first, 2, WatchTest::snapshot(0));
    check(store, first, 3, WatchTest::snapshot(1));
    store.markSeen({first});
    check(store, first, 4, WatchTest::failure());
    Snapshot ending = WatchTest::snapshot(1);
    ending.stateCode = QStringLiteral("3");
    ending.stateText = QStringLiteral("В процессе ликвидации");
    ending.name = QStringLiteral("Общество с ограниченной ответственностью «Лютик»");
    check(store, first, 5, ending);
    check(store, first, 6, WatchTest::failure());

    Snapshot other = WatchTest::snapshot(5);
    check(store, third, 1, other);
    check(store, third, 2, other);
    other.activityCode = QStringLiteral("62010");
    other.activityName = QStringLiteral("Компьютерное программирование");
    check(store, third, 3, other);
    store.markSeen({third});

    check(store, fourth, 1, WatchTest::snapshot(0));
    store.storeCheck(fourth, WatchTest::at(2), WatchTest::snapshot(0), Verdicts::text(Verdict::Active),
                     QStringLiteral("‼ налоговый статус: Действующий → Ликвидирован"));

    check(store, fifth, 1, WatchTest::failure());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_watchlist_v2 <file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    try {
        StoreLocation location;
        location.sqliteFile = path;
        fill(*WatchStore::open(location));
        StoreConnection connection(QStringLiteral("QSQLITE"));
        connection.db().setDatabaseName(path);
        if (!connection.db().open())
            StoreQuery::fail(QStringLiteral("open"), connection.db().lastError());
        // Fixed times for the test to compare; one file, no log beside it, no free pages.
        QSqlQuery query(connection.db());
        StoreQuery::run(query,
                        QStringLiteral("UPDATE entries SET added_at = %1").arg(WatchTest::at(0).toMSecsSinceEpoch()),
                        QStringLiteral("added"));
        StoreQuery::run(query, QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("journal"));
        StoreQuery::run(query, QStringLiteral("VACUUM"), QStringLiteral("vacuum"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
