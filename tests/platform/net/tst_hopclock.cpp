/*
 * Checks how HopClock tells which step an HTTP hop has reached and whether that step has overrun
 * its time-out. The rows give events as offsets from one start, and steps() reports them to the
 * clock as time points, so nothing sleeps and a limit can be met to the millisecond. A step counts
 * from the event that opened it, not from the start of the hop; while the body is read, arriving
 * data starts the count again.
 */
#include "platform/net/HopClock.h"

#include <QTest>

namespace
{
using Step = HopClock::Step;
using Ms = std::chrono::milliseconds;

// Resolving 100 ms, connecting 200, sending 300, the answer 400.
const HttpTimeouts Timeouts{100, 200, 300, 400};
} // namespace

Q_DECLARE_METATYPE(HopClock::Step)

class TestHopClock : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void zeroSetsNoBound();
};

void TestHopClock::steps_data()
{
    // When each event came, in milliseconds after the hop began; -1 when it did not.
    QTest::addColumn<int>("socketOpened");
    QTest::addColumn<int>("connected");
    QTest::addColumn<int>("requestWritten");
    QTest::addColumn<int>("headersComplete");
    QTest::addColumn<int>("lastData");
    QTest::addColumn<int>("now");
    QTest::addColumn<HopClock::Step>("step");
    QTest::addColumn<bool>("expired");

    QTest::newRow("resolving in time") << -1 << -1 << -1 << -1 << -1 << 99 << Step::Resolving << false;
    // The limit itself is already too late: with 100 ms for resolving, 99 is in time and 100 is
    // not. The pairs below test the same edge.
    QTest::newRow("resolving too long") << -1 << -1 << -1 << -1 << -1 << 100 << Step::Resolving << true;
    // Connecting counts from the name being known, not from the start of the hop.
    QTest::newRow("connecting in its own time") << 90 << -1 << -1 << -1 << -1 << 289 << Step::Connecting << false;
    // The name was known at 90, and connecting may take 200, so the limit falls at 290.
    QTest::newRow("connecting too long") << 90 << -1 << -1 << -1 << -1 << 290 << Step::Connecting << true;
    QTest::newRow("sending in time") << 10 << 20 << -1 << -1 << -1 << 319 << Step::Sending << false;
    // Connected at 20, plus 300 for sending, gives 320.
    QTest::newRow("sending too long") << 10 << 20 << -1 << -1 << -1 << 320 << Step::Sending << true;
    // No socket is opened for a reused connection. Sending counts from 5, so 305 is the limit and
    // 304 the last millisecond in time.
    QTest::newRow("a reused connection sends at once") << -1 << 5 << -1 << -1 << -1 << 304 << Step::Sending << false;
    QTest::newRow("waiting in time") << 10 << 20 << 50 << -1 << -1 << 449 << Step::Waiting << false;
    // Written at 50, plus 400 for the answer, gives 450.
    QTest::newRow("waiting too long") << 10 << 20 << 50 << -1 << -1 << 450 << Step::Waiting << true;
    // Header lines that trickle in do not put the answer's time-out off.
    QTest::newRow("trickled header lines") << 10 << 20 << 50 << -1 << 440 << 450 << Step::Waiting << true;
    QTest::newRow("body arriving") << 10 << 20 << 50 << 100 << 500 << 899 << Step::Reading << false;
    // The last data came at 500, so the 400 ms run to 900, although the headers were complete at
    // 100.
    QTest::newRow("body paused too long") << 10 << 20 << 50 << 100 << 500 << 900 << Step::Reading << true;
    // With no data yet, reading counts from the headers: 100 + 400 = 500.
    QTest::newRow("headers, then nothing") << 10 << 20 << 50 << 100 << -1 << 500 << Step::Reading << true;
    // A server may answer before it has read the whole request.
    QTest::newRow("answered while sending") << 10 << 20 << -1 << 30 << 40 << 439 << Step::Reading << false;
}

void TestHopClock::steps()
{
    QFETCH(int, socketOpened);
    QFETCH(int, connected);
    QFETCH(int, requestWritten);
    QFETCH(int, headersComplete);
    QFETCH(int, lastData);
    QFETCH(int, now);
    QFETCH(HopClock::Step, step);
    QFETCH(bool, expired);

    // The real clock serves as an origin alone; the later times are computed from it, so the speed
    // of the machine does not matter.
    const HopClock::Clock::time_point start = HopClock::Clock::now();
    HopClock clock(Timeouts, start);
    if (socketOpened >= 0)
        clock.socketOpened(start + Ms(socketOpened));
    if (connected >= 0)
        clock.connected(start + Ms(connected));
    if (requestWritten >= 0)
        clock.requestWritten(start + Ms(requestWritten));
    if (headersComplete >= 0)
        clock.headersComplete(start + Ms(headersComplete));
    // Reported after the headers, in the order of a real hop; in the row with trickled header
    // lines it comes without them.
    if (lastData >= 0)
        clock.dataArrived(start + Ms(lastData));
    // A second address of the same name being tried changes nothing.
    if (socketOpened >= 0)
        clock.socketOpened(start + Ms(now));

    // Asked after the repeated socketOpened(). Had that restarted the count, the row connecting
    // too long would have its limit at 290 + 200 = 490 and would not expire.
    QCOMPARE(clock.step(), step);
    QCOMPARE(clock.expired(start + Ms(now)), expired);
}

// A time-out of 0 means no limit, not one that is over at once. This is tried while resolving and
// again once the request is written, when the answer's time-out would apply.
void TestHopClock::zeroSetsNoBound()
{
    const HopClock::Clock::time_point start = HopClock::Clock::now();
    HopClock clock(HttpTimeouts{0, 0, 0, 0}, start);
    QVERIFY(!clock.expired(start + std::chrono::hours(1)));
    clock.requestWritten(start);
    QVERIFY(!clock.expired(start + std::chrono::hours(1)));
}

QTEST_GUILESS_MAIN(TestHopClock)
#include "tst_hopclock.moc"
