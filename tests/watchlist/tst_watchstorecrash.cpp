#include "storage/StoreConnection.h"
#include "storage/StoreQuery.h"
#include "watchstore/WatchStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A program killed while it stores checks loses none that it had committed, and leaves a sound file.
class WatchStoreCrashTest : public QObject
{
    Q_OBJECT

private:
    // Runs the writer from check `first` until it has reported at least `atLeast` more, then kills it
    // with SIGKILL; gives the last check it reported stored.
    static int writeAndKill(const QString& path, int first, int atLeast)
    {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(VECTRIS_WATCHSTORE_WRITER), {path, QString::number(first)});
        if (!writer.waitForStarted())
            return -1;
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        while (output.count("stored ") < atLeast && timer.elapsed() < 60000 && !output.contains("error")
               && !output.contains("notice")) {
            writer.waitForReadyRead(100);
            output += writer.readAllStandardOutput();
        }
        // SIGKILL on Unix: no handler runs, the transaction under way is cut off wherever it is.
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();
        output += writer.readAllStandardOutput();
        if (output.contains("error") || output.contains("notice")) {
            qWarning("%s", output.constData());
            return -1;
        }
        int last = -1;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("stored "))
                last = line.mid(7).toInt();
        }
        return last;
    }

private slots:
    void committedChecksSurviveKill()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("watch-list.sqlite"));
        int next = 1;
        for (int round = 0; round < 3; ++round) {
            const int last = writeAndKill(path, next, 150 + 70 * round);
            QVERIFY2(last >= next, "the writer reported nothing stored");

            {
                StoreConnection raw(QStringLiteral("QSQLITE"));
                raw.db().setDatabaseName(path);
                QVERIFY(raw.db().open());
                QSqlQuery query(raw.db());
                StoreQuery::run(query, QStringLiteral("PRAGMA integrity_check"), QStringLiteral("integrity check"));
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            }

            StoreLocation location;
            location.sqliteFile = path;
            QString notice;
            const auto store = WatchStore::open(location, &notice);
            QVERIFY2(notice.isEmpty(), qPrintable(notice));
            const QList<WatchEntry> entries = store->entries();
            QCOMPARE(entries.size(), 1);
            const QList<CheckRecord> timeline = store->timeline(entries[0].id);
            // Every reported check is there, in order; one more may have committed before its line.
            QVERIFY2(timeline.size() >= last, qPrintable(QStringLiteral("%1 of %2").arg(timeline.size()).arg(last)));
            QVERIFY(timeline.size() <= last + 1);
            for (int i = 1; i < timeline.size(); ++i)
                QCOMPARE(timeline[i - 1].checkedAt.secsTo(timeline[i].checkedAt), 60);
            next = int(timeline.size()) + 1;
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WatchStoreCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watchstorecrash.moc"
