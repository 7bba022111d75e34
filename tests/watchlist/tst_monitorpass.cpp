#include "registers/RegisterService.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackSettings.h"
#include "watchstore/MonitorPass.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchList.h"
#include "watchstore/WatchStore.h"
#include "WatchTestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace
{
using Kind = EntityAnswers::Kind;
const QString Legal = QStringLiteral("192500022");
const QString Winding = QStringLiteral("192500035");
const QString Trader = QStringLiteral("792500018");
// The day the fixture's journal holds the liquidation decision of Winding, and only that.
const QDate DecisionDay(2025, 9, 15);

qint64 idOf(const WatchStore& store, const QString& number)
{
    for (const WatchEntry& entry : store.entries()) {
        if (entry.number == number)
            return entry.id;
    }
    return -1;
}

int requestsTo(const LoopbackServer& server, const QByteArray& part)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path().contains(part) ? 1 : 0;
    return count;
}

QDateTime middayOf(const QDate& day)
{
    return QDateTime(day, QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Minsk")));
}
} // namespace

// One pass over the list: the journal of the days since the last pass, a full check of only the numbers
// it names, whose turn it is or of a day it could not give whole, stored as the window stores checks.
class MonitorPassTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WatchStore> m_store;
    StoreLocation m_location;
    QTemporaryDir m_root;
    int m_serial = 0;
    std::unique_ptr<LoopbackServer> m_server;
    // Why the last pass checked the whole list, as it said before checking; empty when it did not say.
    QString m_wholeListWhy;

    PassResult pass(const QDate& today, int fullCheckDays = 7)
    {
        PassOptions options;
        options.today = today;
        options.fullCheckDays = fullCheckDays;
        MonitorPass pass(*m_store, loopbackSettings(*m_server), options,
                         std::make_shared<RegisterService>(loopbackSettings(*m_server)));
        QSignalSpy finished(&pass, &MonitorPass::finished);
        m_wholeListWhy.clear();
        connect(&pass, &MonitorPass::wholeList, this, [this](const QString& why) { m_wholeListWhy = why; });
        pass.start();
        if (finished.isEmpty())
            [&] { QVERIFY(finished.wait(30000)); }();
        return finished.isEmpty() ? PassResult() : finished.first().first().value<PassResult>();
    }

    // Every watched number checked once, on `day`.
    void checkedAllOn(const QDate& day)
    {
        for (const WatchEntry& entry : m_store->entries())
            m_store->storeCheck(entry.id, middayOf(day), WatchTest::snapshot(0), Verdict::Active, {});
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, postgres);
        if (postgres) {
            if (!WatchTest::postgresNamed())
                QSKIP("VECTRIS_TEST_PGHOST is not set: no PostgreSQL server to run against (scripts/postgres.sh)");
            m_location = WatchTest::postgres();
            WatchTest::emptyPostgres(m_location);
        } else {
            m_location = StoreLocation();
            m_location.sqliteFile = m_root.filePath(QStringLiteral("list-%1.sqlite").arg(++m_serial));
        }
        m_store = WatchStore::open(m_location);
        m_store->add({Legal, Winding, Trader});
        m_server = std::make_unique<LoopbackServer>();
        for (const Kind kind : {Kind::LegalEntity, Kind::InLiquidation, Kind::SoleTrader})
            EntityAnswers::install(*m_server, {kind});
        JournalAnswers::install(*m_server);
    }

    void cleanup()
    {
        m_store.reset();
        m_server.reset();
    }

    // A pass made now is for the last Minsk day that has ended, whose journal is whole: just after
    // midnight in Minsk (still the evening before in UTC) and late in the evening alike.
    void passesForTheLastWholeDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("day");
        QTest::newRow("00:10 in Minsk") << QDateTime(QDate(2026, 12, 17), QTime(21, 10), Qt::UTC)
                                        << QDate(2026, 12, 17);
        QTest::newRow("23:50 in Minsk") << QDateTime(QDate(2026, 12, 18), QTime(20, 50), Qt::UTC)
                                        << QDate(2026, 12, 17);
    }
    void passesForTheLastWholeDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, day);
        QCOMPARE(MonitorPass::lastWholeDay(now.toMSecsSinceEpoch()), day);
    }

    // The first pass asks today's journal only; the numbers never checked are checked in full.
    void firstPassChecksTheNeverChecked()
    {
        const PassResult result = pass(DecisionDay);
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QCOMPARE(result.journalDays, 1);
        QCOMPARE(result.checks.size(), 3);
        QCOMPARE(m_wholeListWhy, QStringLiteral("Проверяются все номера: ни один ещё не проверялся"));
        QCOMPARE(requestsTo(*m_server, "getEventByPeriod/15.09.2025/15.09.2025"), 1);
        QCOMPARE(requestsTo(*m_server, "getEventByPeriod"), 1);
        QCOMPARE(requestsTo(*m_server, "/grp/getData"), 3);
        for (const WatchEntry& entry : m_store->entries())
            QVERIFY(entry.lastChecked.isValid());
        const PassState state = m_store->passState();
        QCOMPARE(state.passedThrough, DecisionDay);
        QVERIFY(!state.underWay.isValid());
        QVERIFY(state.pending.isEmpty());
    }

    // Only the number with events is checked; the journal is asked once for each day since the last pass.
    void checksOnlyNumbersWithEvents()
    {
        checkedAllOn(DecisionDay.addDays(-3));
        m_store->finishPass(DecisionDay.addDays(-3));
        m_server->clearRequests();
        const PassResult result = pass(DecisionDay, 30);
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QCOMPARE(result.journalDays, 3);
        QCOMPARE(requestsTo(*m_server, "getEventByPeriod"), 3);
        QCOMPARE(result.checks.size(), 1);
        QCOMPARE(result.checks[0].number, Winding);
        QCOMPARE(result.checks[0].reason, CheckReason::Events);
        QVERIFY2(m_wholeListWhy.isEmpty(), qPrintable(m_wholeListWhy));
        // Against the active snapshot stored before: a liquidation begun, which stops the user.
        QVERIFY(result.foundStop());
        QCOMPARE(result.changed().size(), 1);
        QVERIFY(!result.changed()[0].name.isEmpty());
        QCOMPARE(requestsTo(*m_server, "/grp/getData"), 1);
        QCOMPARE(m_server->requests().size(), 3 + WatchCalls::callsPerNumber());
        QCOMPARE(m_store->timeline(idOf(*m_store, Legal)).size(), 1);
        QCOMPARE(m_store->timeline(idOf(*m_store, Winding)).size(), 2);
    }

    // A number taken off the list while the pass checks it is left out; the pass goes on with the rest.
    void entryRemovedDuringThePass()
    {
        PassOptions options;
        options.today = DecisionDay;
        MonitorPass pass(*m_store, loopbackSettings(*m_server), options,
                         std::make_shared<RegisterService>(loopbackSettings(*m_server)));
        QSignalSpy finished(&pass, &MonitorPass::finished);
        pass.start();
        // The pass has read the list and asked the journal; its answers have not come yet.
        m_store->remove({idOf(*m_store, Trader)});
        QVERIFY(!finished.isEmpty() || finished.wait(30000));
        const auto result = finished.first().first().value<PassResult>();
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QCOMPARE(result.checks.size(), 2);
        QCOMPARE(m_store->entries().size(), 2);
        QVERIFY(!m_store->passState().underWay.isValid());
    }

    // A day the journal may have cut short: every watched number is checked.
    void untrustedDayChecksAll()
    {
        checkedAllOn(JournalAnswers::fullDay().addDays(-1));
        m_store->finishPass(JournalAnswers::fullDay().addDays(-1));
        const PassResult result = pass(JournalAnswers::fullDay(), 30);
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QCOMPARE(result.untrustedDays, QList<QDate>{JournalAnswers::fullDay()});
        QCOMPARE(result.checks.size(), 3);
        for (const PassCheck& check : result.checks)
            QCOMPARE(check.reason, CheckReason::Untrusted);
        QCOMPARE(m_wholeListWhy, QStringLiteral("Проверяются все номера: журнал ЕГР за %1 не удалось получить целиком")
                                     .arg(JournalAnswers::fullDay().toString(QStringLiteral("dd.MM.yyyy"))));
    }

    // A pass cut off goes on with what it had left, asks no journal, and stores nothing twice.
    void resumesWhereItStopped()
    {
        const QList<qint64> ids = {idOf(*m_store, Legal), idOf(*m_store, Winding), idOf(*m_store, Trader)};
        m_store->beginPass(DecisionDay, ids);
        // The first check was stored before the cut.
        m_store->storeCheck(ids[0], middayOf(DecisionDay), WatchTest::snapshot(0), Verdict::Active, {});
        QCOMPARE(m_store->passState().pending, (QList<qint64>{ids[1], ids[2]}));
        QCOMPARE(m_store->passState().underWay, DecisionDay);

        const PassResult result = pass(DecisionDay.addDays(2));
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QVERIFY(result.resumed);
        QCOMPARE(result.day, DecisionDay);
        QCOMPARE(requestsTo(*m_server, "getEventByPeriod"), 0);
        QCOMPARE(result.checks.size(), 2);
        for (const qint64 id : ids)
            QCOMPARE(m_store->timeline(id).size(), 1);
        QCOMPARE(m_store->passState().passedThrough, DecisionDay);
        QVERIFY(!m_store->passState().underWay.isValid());
    }

    // The register not reached at all: the pass does not begin, and nothing is recorded.
    void unreachableRegisterDoesNotRun()
    {
        m_server.reset();
        m_server = std::make_unique<LoopbackServer>();
        const quint16 port = m_server->port();
        m_server.reset();
        m_server = std::make_unique<LoopbackServer>();
        Settings settings = loopbackSettings(*m_server);
        settings.stateRegisterBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
        PassOptions options;
        options.today = DecisionDay;
        MonitorPass pass(*m_store, settings, options, std::make_shared<RegisterService>(settings));
        QSignalSpy finished(&pass, &MonitorPass::finished);
        pass.start();
        QVERIFY(finished.wait(30000));
        const PassResult result = finished.first().first().value<PassResult>();
        QVERIFY(!result.ran());
        QVERIFY(result.checks.isEmpty());
        QVERIFY(!m_store->passState().passedThrough.isValid());
    }

    // The window's own pass, on the store's thread after the first paint: it checks and stores as the
    // monitor does, and the list it shows takes the checks.
    void windowPassesInTheBackground()
    {
        WatchList list(loopbackSettings(*m_server), m_location, nullptr,
                       std::make_shared<RegisterService>(loopbackSettings(*m_server)));
        QSignalSpy finished(&list, &WatchList::passFinished);
        QSignalSpy updated(&list, &WatchList::entriesUpdated);
        QSignalSpy progress(&list, &WatchList::passProgressChanged);
        list.open();
        list.passInBackground();
        QVERIFY(finished.wait(30000));
        const PassResult result = finished.first().first().value<PassResult>();
        QVERIFY2(result.ran(), qPrintable(result.failure));
        QCOMPARE(result.checks.size(), 3);
        // The window is told how far the pass is, and why it checks the whole list, before it ends.
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QVERIFY(progress.last().at(0).toInt() > 0);
        for (const QList<QVariant>& told : std::as_const(progress)) {
            QCOMPARE(told.at(1).toInt(), 3);
            QCOMPARE(told.at(2).toString(), QStringLiteral("Проверяются все номера: ни один ещё не проверялся"));
        }
        QVERIFY(!list.isPassing());
        QTRY_VERIFY(!updated.isEmpty());
        QTRY_VERIFY(std::all_of(list.entries().cbegin(), list.entries().cend(),
                                [](const WatchEntry& entry) { return entry.lastChecked.isValid(); }));
        QVERIFY(m_store->passState().passedThrough.isValid());
        // Passed today: asked again, it does not pass (the next pass the list sees would be the monitor's).
        QVERIFY(!MonitorPass::isPassDue(m_store->passState(), m_store->passState().passedThrough, 24));
    }

    void passDue_data()
    {
        QTest::addColumn<int>("passedDaysAgo"); // -1: never
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<int>("passHours");
        QTest::addColumn<bool>("due");
        QTest::newRow("never") << -1 << false << 24 << true;
        QTest::newRow("today") << 0 << false << 24 << false;
        QTest::newRow("yesterday") << 1 << false << 24 << true;
        QTest::newRow("yesterday, every two days") << 1 << false << 48 << false;
        QTest::newRow("cut off today") << 0 << true << 24 << true;
    }

    void passDue()
    {
        QFETCH(int, passedDaysAgo);
        QFETCH(bool, cutOff);
        QFETCH(int, passHours);
        QFETCH(bool, due);
        PassState state;
        if (passedDaysAgo >= 0)
            state.passedThrough = DecisionDay.addDays(-passedDaysAgo);
        if (cutOff)
            state.underWay = DecisionDay;
        QCOMPARE(MonitorPass::isPassDue(state, DecisionDay, passHours), due);
    }

    // A pass that checks every number on the list says why, in the user's words.
    void wholeListWhy_data()
    {
        QTest::addColumn<int>("passedDaysAgo"); // -1: never
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<bool>("untrusted");
        QTest::addColumn<bool>("allEvents");
        QTest::addColumn<bool>("neverChecked");
        QTest::addColumn<bool>("asked"); // vectris-monitor check --full
        QTest::addColumn<QString>("why");
        const QString day = DecisionDay.toString(QStringLiteral("dd.MM.yyyy"));
        QTest::newRow("cut off") << 1 << true << false << false << false << false
                                 << QStringLiteral("Продолжается прерванная ежедневная проверка за %1").arg(day);
        QTest::newRow("a day not whole")
            << 1 << false << true << false << false << false
            << QStringLiteral("Проверяются все номера: журнал ЕГР за %1 не удалось получить целиком").arg(day);
        QTest::newRow("events of all") << 1 << false << false << true << false << false
                                       << QStringLiteral(
                                              "Проверяются все номера: у каждого есть события в журнале ЕГР");
        QTest::newRow("none checked") << -1 << false << false << false << true << false
                                      << QStringLiteral("Проверяются все номера: ни один ещё не проверялся");
        QTest::newRow("no pass yet") << -1 << false << false << false << false << false
                                     << QStringLiteral("Проверяются все номера: ежедневной проверки ещё не было");
        QTest::newRow("long ago") << 12 << false << false << false << false << false
                                  << QStringLiteral("Проверяются все номера: последняя ежедневная проверка была "
                                                    "12 дн. назад, за %1")
                                         .arg(DecisionDay.addDays(-12).toString(QStringLiteral("dd.MM.yyyy")));
        QTest::newRow("all due") << 2 << false << false << false << false << false
                                 << QStringLiteral("Проверяются все номера: каждому подошёл срок полной проверки или у "
                                                   "него есть события в журнале ЕГР");
        QTest::newRow("asked for") << 2 << false << false << false << false << true
                                   << QStringLiteral("Проверяются все номера: так попросили (check --full)");
    }

    void wholeListWhy()
    {
        QFETCH(int, passedDaysAgo);
        QFETCH(bool, cutOff);
        QFETCH(bool, untrusted);
        QFETCH(bool, allEvents);
        QFETCH(bool, neverChecked);
        QFETCH(bool, asked);
        QFETCH(QString, why);
        PassState state;
        if (passedDaysAgo >= 0)
            state.passedThrough = DecisionDay.addDays(-passedDaysAgo);
        if (cutOff)
            state.underWay = DecisionDay;
        const QList<QDate> untrustedDays = untrusted ? QList<QDate>{DecisionDay} : QList<QDate>();
        QList<WatchEntry> entries;
        QHash<qint64, CheckReason> reasons;
        for (qint64 id = 1; id <= 3; ++id) {
            WatchEntry entry;
            entry.id = id;
            if (!neverChecked)
                entry.lastChecked = middayOf(DecisionDay.addDays(id == 1 ? -1 : -8));
            entries.append(entry);
            reasons.insert(id, asked                  ? CheckReason::Asked
                               : allEvents || id == 1 ? CheckReason::Events
                                                      : CheckReason::Due);
        }
        QCOMPARE(MonitorPass::wholeListWhy(state, DecisionDay, untrustedDays, entries, reasons, 7), why);
    }

    void dueByTurn_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("daysSinceCheck"); // -1: never checked
        QTest::addColumn<bool>("due");
        const int today = int(DecisionDay.toJulianDay() % 7);
        QTest::newRow("never checked") << 1 << -1 << true;
        QTest::newRow("its turn") << 7 + today << 1 << true;
        QTest::newRow("its turn, checked today") << 7 + today << 0 << false;
        QTest::newRow("not its turn") << 8 + today << 1 << false;
        QTest::newRow("not its turn, too old") << 8 + today << 7 << true;
        QTest::newRow("not its turn, nearly too old") << 8 + today << 6 << false;
    }

    void dueByTurn()
    {
        QFETCH(int, id);
        QFETCH(int, daysSinceCheck);
        QFETCH(bool, due);
        WatchEntry entry;
        entry.id = id;
        if (daysSinceCheck >= 0)
            entry.lastChecked = middayOf(DecisionDay.addDays(-daysSinceCheck));
        QCOMPARE(MonitorPass::isDue(entry, DecisionDay, 7), due);
    }
};

QTEST_GUILESS_MAIN(MonitorPassTest)
#include "tst_monitorpass.moc"
