// The child of tst_watchstorecrash: stores checks of one entry into an SQLite file, one transaction each,
// and prints "stored <n>" after each commit, until it is killed.
//   watchstore_writer <file> <first check number>
#include "WatchTestSupport.h"

#include "watchstore/WatchStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: watchstore_writer <file> <first>\n");
        return 2;
    }
    try {
        StoreLocation location;
        location.sqliteFile = QString::fromLocal8Bit(argv[1]);
        QString notice;
        const auto store = WatchStore::open(location, &notice);
        if (!notice.isEmpty())
            std::printf("notice %s\n", qPrintable(notice));
        store->add({QStringLiteral("190000001")});
        const qint64 id = store->entries().constFirst().id;
        // A new snapshot every seventh check, so that both kinds of transaction are under way when it dies.
        for (int n = QByteArray(argv[2]).toInt();; ++n) {
            const QList<SnapshotChange> changes = n % 7 == 0 ? WatchTest::moved() : QList<SnapshotChange>();
            store->storeCheck(id, WatchTest::at(n), WatchTest::snapshot(n / 7), Verdict::Active, changes);
            std::printf("stored %d\n", n);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}
