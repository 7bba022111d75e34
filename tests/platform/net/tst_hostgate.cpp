/*
 * Checks the gate that limits how many requests go to one host at a time. acquire() blocks its
 * thread until a slot is free or its cancel flag is set, and release() hands the slot back, so the
 * tests run takers in threads and poll waiting() to know when one is queued. hostOf() makes the
 * key under which slots are counted.
 */
#include "platform/net/HostGate.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// The per-host gate: the slots of a host, takers served by priority then in order, a waiting taker
// that gives up when cancelled.
class HostGateTest : public QObject
{
    Q_OBJECT

private slots:
    void hostOf_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("http") << QByteArray("http://127.0.0.1:8080/api?x=1") << QByteArray("http://127.0.0.1:8080");
        // The host is put in lower case and the default port written out, so that different
        // spellings of one server share their slots.
        QTest::newRow("https, default port")
            << QByteArray("https://EGR.gov.by/api/v2") << QByteArray("https://egr.gov.by:443");
        QTest::newRow("http, default port") << QByteArray("http://example.org") << QByteArray("http://example.org:80");
        // Without a host there is no key; the result is empty.
        QTest::newRow("no host") << QByteArray("qrc:/mj/disclaimer.html") << QByteArray();
    }

    void hostOf()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, host);
        QCOMPARE(HostGate::hostOf(url), host);
    }

    void waitingTakersAreServedByPriorityThenOrder()
    {
        // One slot, held by the test itself, so that the four takers have to queue.
        HostGate gate(1);
        const QByteArray host = "http://h:80";
        const QByteArray other = "http://other:80";
        QVERIFY(gate.acquire(host, RequestPriority::Background));
        // Another host is not held up.
        QVERIFY(gate.acquire(other, RequestPriority::Background));

        std::mutex mutex;
        std::vector<int> served;
        std::vector<std::thread> takers;
        const std::vector<RequestPriority> arrivals{RequestPriority::Background, RequestPriority::Foreground,
                                                    RequestPriority::Background, RequestPriority::Interactive};
        for (int i = 0; i < int(arrivals.size()); ++i) {
            // The index is captured by value, as the loop goes on changing it. The rest is shared
            // by reference and outlives the threads, which are joined below.
            takers.emplace_back([&, i] {
                gate.acquire(host, arrivals.at(i));
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    served.push_back(i);
                }
                // Released after the index is noted: with one slot the next taker cannot get in
                // earlier, so the list shows the true order of service.
                gate.release(host);
            });
            // Waits until this taker is queued before starting the next; otherwise the scheduler
            // would decide the order of arrival.
            QTRY_COMPARE(gate.waiting(host), i + 1);
        }
        QCOMPARE(gate.busy(host), 1);
        gate.release(host);
        for (std::thread& taker : takers)
            taker.join();
        // Interactive (3) goes first, then Foreground (1), then the two Background takers as they
        // came, 0 before 2.
        QCOMPARE(served, (std::vector<int>{3, 1, 0, 2}));
        QCOMPARE(gate.busy(host), 0);
        gate.release(other);
    }

    void cancelledTakerGivesUp()
    {
        HostGate gate(2);
        const QByteArray host = "http://h:80";
        QVERIFY(gate.acquire(host, RequestPriority::Interactive));
        QVERIFY(gate.acquire(host, RequestPriority::Interactive));
        std::atomic<bool> cancelled(false);
        // -1 means that the taker has not returned yet; 0 and 1 are its answers.
        std::atomic<int> result(-1);
        std::thread taker([&] { result = gate.acquire(host, RequestPriority::Interactive, &cancelled) ? 1 : 0; });
        QTRY_COMPARE(gate.waiting(host), 1);
        // The flag is set without telling the gate, so the waiting taker has to notice it by
        // itself; if it did not, join() would hang.
        cancelled = true;
        taker.join();
        QCOMPARE(result.load(), 0);
        QCOMPARE(gate.waiting(host), 0);
        // Giving up must not count as holding a slot, nor free one of the two held.
        QCOMPARE(gate.busy(host), 2);
        // Fewer slots hold back new takers until enough have left.
        gate.setSlotsPerHost(1);
        // Busy falls from 2 to 1, which already fills the new limit, so the late taker has to
        // wait. The second release brings it to 0 and lets the taker in.
        gate.release(host);
        std::atomic<bool> never(false);
        std::thread late([&] { result = gate.acquire(host, RequestPriority::Interactive, &never) ? 1 : 0; });
        QTRY_COMPARE(gate.waiting(host), 1);
        gate.release(host);
        late.join();
        QCOMPARE(result.load(), 1);
        QCOMPARE(gate.busy(host), 1);
    }
};

QTEST_GUILESS_MAIN(HostGateTest)
#include "tst_hostgate.moc"
