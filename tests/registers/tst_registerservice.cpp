/*
 * Drives the shared register service against a local HTTP server and judges it by what that server
 * recorded: how many requests came, in what order and how many at once. List checks, watch checks
 * and dossiers receive the same RegisterService by shared pointer, so the host limit, merged calls
 * and kept answers apply across them. Each test makes its own service or cache, so nothing kept
 * carries over to the next. Answers come in through the event loop, so a test starts its work,
 * then waits with a QTRY macro or a signal spy before it counts. The tests of AnswerCache need no
 * server and pass in the time themselves.
 */
#include "dossier/DossierLoader.h"
#include "listcheck/ListChecker.h"
#include "platform/net/HostGate.h"
#include "platform/rest/BlockingGet.h"
#include "registers/AnswerCache.h"
#include "registers/EntityRecords.h"
#include "registers/RegisterCalls.h"
#include "registers/RegisterService.h"
#include "registers/TaxpayerNumber.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Numbers with a right check digit, so that a list check asks for each.
QStringList validNumbers(int count, int first = 190000000)
{
    // Walks upwards from first, so the result is ascending, has no duplicates and is the same on
    // each run. Tests rely on that when they hand out separate slices of one list to different
    // callers.
    QStringList numbers;
    for (int candidate = first; numbers.size() < count; ++candidate) {
        const QString number = QString::number(candidate);
        if (TaxpayerNumber::hasValidCheckDigit(number))
            numbers.append(number);
    }
    return numbers;
}

// Both registers, every answer delayMs late: the state register's calls an empty list, the taxpayer
// register "not found".
void serve(LoopbackServer& server, int delayMs)
{
    // The reply is captured by value because the handler runs long after this function has
    // returned.
    LoopbackServer::Reply list = LoopbackServer::text("[]", "application/json;charset=UTF-8");
    list.delayBeforeMs = delayMs;
    server.onPrefix("/api/v2/egr/", [list](const RecordedRequest&) { return list; });
    LoopbackServer::Reply none = LoopbackServer::status(404, "Not Found");
    none.delayBeforeMs = delayMs;
    server.on("/grp/getData", none);
}

int requestsFor(const LoopbackServer& server, const QByteArray& path)
{
    // path() leaves out the query, so taxpayer register calls for different numbers all count
    // under /grp/getData. The comparison gives true or false, which adds 1 or 0.
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == path;
    return count;
}

std::unique_ptr<DossierLoader> loadedDossier(const Settings& settings, const QString& number,
                                             const std::shared_ptr<RegisterService>& registers)
{
    // Returns null when the dossier is not finished within ten seconds, so callers check the
    // pointer first. wait() counts only signals sent while it waits, so finished must come after
    // start() has returned, even when kept answers fill the whole dossier.
    auto loader = std::make_unique<DossierLoader>(settings, number, nullptr, registers);
    QSignalSpy finished(loader.get(), &DossierLoader::finished);
    loader->start();
    if (!finished.wait(10000))
        return nullptr;
    return loader;
}

// What one dossier costs in requests when nothing is kept or shared. The expected totals below are
// built from it, so they follow when the dossier gains or loses a call.
const int DossierCalls = DossierLoader::callCount();
} // namespace

// The program's one way to the registers: one limit per host whoever asks, each caller's calls its own
// to cancel, the same call made once, answers kept for a moment, what the user waits for first.
class RegisterServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void everythingAtOnceKeepsTheLimitPerHost()
    {
        LoopbackServer server;
        // The delay makes calls overlap; with instant answers the server might not see the limit
        // reached.
        serve(server, 50);
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        // 62 different numbers: 0 to 29 for the list, 30 to 59 for the watch check, 60 and 61 for
        // the dossiers. No number is shared, so no call can be merged or served from a kept
        // answer, and the total below is exact.
        const QStringList numbers = validNumbers(62);

        ListChecker list(settings, nullptr, registers);
        QList<ListEntry> entries;
        for (int i = 0; i < 30; ++i)
            entries.append({numbers.at(i), {}});
        list.setEntries(entries);
        WatchChecker watch(settings, nullptr, registers);
        QList<WatchTarget> targets;
        for (int i = 0; i < 30; ++i)
            targets.append({i + 1, numbers.at(30 + i)});
        DossierLoader first(settings, numbers.at(60), nullptr, registers);
        DossierLoader second(settings, numbers.at(61), nullptr, registers);

        list.start();
        watch.check(targets);
        first.start();
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isRunning() && !watch.isRunning() && !first.isRunning() && !second.isRunning(),
                                 60000);

        // The list asks both registers for each number, 30 * 2 = 60 requests; the watch check and
        // the dossiers add their own counts.
        const int calls = 30 * 2 + 30 * WatchCalls::callsPerNumber() + 2 * DossierCalls;
        QCOMPARE(server.requests().size(), calls);
        // Equality checks two things: the callers together do not exceed the limit, and they do
        // use all of it.
        QCOMPARE(server.mostInFlight(), settings.requestsPerHost);
    }

    void cancellingOneCallerLeavesTheOthers()
    {
        LoopbackServer server;
        serve(server, 100);
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        // The first ten numbers go to the list, the eleventh to the dossier, so neither caller
        // shares a call with the other.
        const QStringList numbers = validNumbers(11);

        ListChecker list(settings, nullptr, registers);
        QList<ListEntry> entries;
        for (int i = 0; i < 10; ++i)
            entries.append({numbers.at(i), {}});
        list.setEntries(entries);
        auto dossier = std::make_unique<DossierLoader>(settings, numbers.at(10), nullptr, registers);
        QSignalSpy sections(dossier.get(), &DossierLoader::sectionChanged);
        list.start();
        dossier->start();
        // Both callers must have work under way before one goes, or the cancellation would have
        // nothing to end.
        QTRY_VERIFY(server.requests().size() >= 2);
        // The dossier's window closes: only its calls end.
        dossier.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isRunning(), 30000);
        int checked = 0;
        // A row counts only when both registers have answered without an error, so a list call
        // lost along with the dossier would leave the sum below 10.
        for (const CheckRow& row : list.rows())
            checked += row.taxDone && row.registerDone && row.taxError.isEmpty() && row.registerError.isEmpty();
        QCOMPARE(checked, 10);
        // The spy keeps what it recorded after the loader is gone. Fewer section changes than
        // calls show that the dossier was stopped midway.
        QVERIFY(sections.size() < DossierCalls);
        // The list accounts for 10 * 2 = 20 requests, and the rest are the dossier's. With 23
        // recorded, for example, 3 were the dossier's; reaching DossierCalls would mean that its
        // waiting calls were sent after it had gone.
        const int fromDossier = server.requests().size() - 20;
        QVERIFY2(fromDossier < DossierCalls, qPrintable(QString::number(fromDossier)));
    }

    void identicalCallsInFlightAreMerged()
    {
        LoopbackServer server;
        serve(server, 100);
        const auto registers = std::make_shared<RegisterService>(loopbackSettings(server));
        // The callers differ in priority on purpose: the same call is merged whichever priority it
        // was asked with.
        RegisterCalls one(registers, RequestPriority::Background);
        RegisterCalls other(registers, RequestPriority::Foreground);
        QList<int> heard;
        // Asking anew passes over kept answers but still joins a call that is under way. With it,
        // the single request counted below can come only from merging.
        const auto anew = RegisterCalls::Freshness::AskAnew;
        one.registerCall(
            RegisterCall::Events, QStringLiteral("190000011"),
            [&heard](const ServiceAnswer& answer) { heard.append(answer.status); }, anew);
        other.registerCall(
            RegisterCall::Events, QStringLiteral("190000011"),
            [&heard](const ServiceAnswer& answer) { heard.append(answer.status); }, anew);
        // Cancelling one of the two leaves the call to the other.
        RegisterCalls third(registers, RequestPriority::Background);
        // This caller joins and leaves before the event loop runs again, so no answer can reach it
        // in between. Its -1 would show up in heard if cancelling had not removed its callback.
        third.registerCall(RegisterCall::Events, QStringLiteral("190000011"),
                           [&heard](const ServiceAnswer&) { heard.append(-1); });
        third.cancelAll();
        QTRY_COMPARE(heard.size(), 2);
        // Each remaining caller hears the one answer once.
        QCOMPARE(heard, QList<int>({200, 200}));
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(one.isIdle() && other.isIdle() && third.isIdle());
    }

    void keptAnswersServeASecondDossierAndRefreshAsksAnew()
    {
        LoopbackServer server;
        serve(server, 0);
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        const QString number = QStringLiteral("190000011");
        const auto first = loadedDossier(settings, number, registers);
        QVERIFY(first);
        // Nothing is kept yet, so the first dossier pays for each of its calls.
        QCOMPARE(server.requests().size(), DossierCalls);

        const auto second = loadedDossier(settings, number, registers);
        QVERIFY(second);
        // The request count alone would not prove much, since a dossier left empty also sends
        // nothing. Being complete shows that the kept answers really filled it.
        QVERIFY(second->dossier().isComplete());
        QCOMPARE(server.requests().size(), DossierCalls);

        // "Обновить"
        QSignalSpy finished(second.get(), &DossierLoader::finished);
        // Starting a loader again is a refresh: it passes over the kept answers although they are
        // still fresh, so the full set of calls goes out a second time.
        second->start();
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests().size(), 2 * DossierCalls);
    }

    void watchCheckAnswersServeADossier()
    {
        LoopbackServer server;
        serve(server, 0);
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        const QString number = QStringLiteral("190000011");
        WatchChecker watch(settings, nullptr, registers);
        QSignalSpy checked(&watch, &WatchChecker::checked);
        watch.check({{1, number}});
        QVERIFY(checked.wait(10000));
        // Taken from the server rather than worked out, so that the sum below depends only on what
        // the dossier adds.
        const int watchCalls = server.requests().size();
        QCOMPARE(requestsFor(server, "/grp/getData"), 1);
        QCOMPARE(requestsFor(server, "/api/v2/egr/getEventByRegNum/" + number.toLatin1()), 1);

        const auto dossier = loadedDossier(settings, number, registers);
        QVERIFY(dossier);
        // The taxpayer record, the base card, the journal and the licences are not asked again.
        QCOMPARE(requestsFor(server, "/grp/getData"), 1);
        QCOMPARE(requestsFor(server, "/api/v2/egr/getEventByRegNum/" + number.toLatin1()), 1);
        QCOMPARE(requestsFor(server, "/api/v2/egr/getBaseInfoByRegNum/" + number.toLatin1()), 1);
        QCOMPARE(requestsFor(server, "/api/licenses/getAllPaged"), 1);
        // Four of the dossier's calls were answered by the watch check, so it adds DossierCalls -
        // 4 requests. A change to the calls of either one can change this 4.
        QCOMPARE(server.requests().size(), watchCalls + DossierCalls - 4);

        // A check asked for again asks anew.
        watch.check({{1, number}});
        QVERIFY(checked.wait(10000));
        // The first check and this one make two; the dossier in between added none.
        QCOMPARE(requestsFor(server, "/grp/getData"), 2);
    }

    void lookupWaitsForAtMostOneAnswer()
    {
        LoopbackServer server;
        serve(server, 100);
        // The lookup's own reply has no delay, so its place in the order depends on when it gets a
        // slot.
        server.on("/lookup", LoopbackServer::text("found"));
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        ListChecker list(settings, nullptr, registers);
        QList<ListEntry> entries;
        // A thousand numbers make two thousand batch calls, far more than can finish before the
        // lookup is made, so the queue is still full when it arrives.
        for (const QString& number : validNumbers(1000))
            entries.append({number, {}});
        list.setEntries(entries);
        list.start();
        QTRY_VERIFY(server.requests().size() >= 3 * settings.requestsPerHost);
        // Batch calls wait at the gate for the next slots, as many as there are slots.
        const QByteArray host = HostGate::hostOf(server.baseUrl().toUtf8());
        // The lookup must find the line full, or it would win a slot without having to pass
        // anyone.
        QTRY_COMPARE(HostGate::shared().waiting(host), settings.requestsPerHost);

        // A lookup as the pages make theirs, on the window's thread.
        const int before = int(server.requests().size());
        // This blocks until the answer is there, so the lookup is already among the requests read
        // next.
        const BlockingAnswer lookup = BlockingGet::get(server.baseUrl() + QStringLiteral("/lookup"));
        QCOMPARE(lookup.status, 200);
        const QList<RecordedRequest> requests = server.requests();
        // Finds the lookup in order of arrival. If 12 requests had come before it was made and it
        // stands at index 14, two batch requests went ahead of it.
        int at = -1;
        for (int i = 0; i < requests.size() && at < 0; ++i) {
            if (requests.at(i).path() == "/lookup")
                at = i;
        }
        // Batch calls already waiting for a slot did not go first: the lookup took the first to free.
        QVERIFY2(at - before < settings.requestsPerHost,
                 qPrintable(QStringLiteral("%1 batch requests went before the lookup").arg(at - before)));
        // Most of the two thousand calls are still waiting; without this they would go on being
        // sent.
        list.cancel();
        // The lookup does not pass through the service, yet it counts against the same limit for
        // the host.
        QVERIFY(server.mostInFlight() <= settings.requestsPerHost);
    }

    void dossierGoesBeforeBatchWork()
    {
        LoopbackServer server;
        serve(server, 50);
        const Settings settings = loopbackSettings(server);
        const auto registers = std::make_shared<RegisterService>(settings);
        // Long enough that number 250 is still waiting when the dossier asks for it: only a few
        // numbers have been reached after the first requests.
        const QStringList numbers = validNumbers(300);
        ListChecker list(settings, nullptr, registers);
        QList<ListEntry> entries;
        for (const QString& number : numbers)
            entries.append({number, {}});
        list.setEntries(entries);
        list.start();
        QTRY_VERIFY(server.requests().size() >= 2 * settings.requestsPerHost);

        // A number far down the list: its record, queued as batch work, is taken forward by the dossier.
        const QString number = numbers.at(250);
        // Requests from here on arrived after the dossier was asked for, and the scan below starts
        // at this index.
        const int before = int(server.requests().size());
        const auto dossier = loadedDossier(settings, number, registers);
        QVERIFY(dossier);
        const QList<RecordedRequest> requests = server.requests();
        int last = -1;
        int asked = 0;
        for (int i = before; i < requests.size(); ++i) {
            // The whole target is searched, not just the path, because some calls carry the number
            // in the query.
            if (requests.at(i).target.contains(number.toLatin1())) {
                last = i;
                ++asked;
            }
        }
        list.cancel();
        // The list wanted this number too. A count of exactly DossierCalls shows that its queued
        // calls were joined with the dossier's and not sent a second time.
        QCOMPARE(asked, DossierCalls);
        // Only the batch calls already given a worker went before the dossier's.
        QVERIFY2(last - before < DossierCalls + 2 * settings.requestsPerHost,
                 qPrintable(QStringLiteral("the dossier's last request came %1 after").arg(last - before)));
    }

    void retryAfterIsWaitedFor()
    {
        LoopbackServer server;
        // Shared between the handler, which counts requests as the server receives them, and the
        // test, which reads the total at the end. It is atomic so that the two may run on
        // different threads.
        auto calls = std::make_shared<std::atomic<int>>(0);
        server.onPrefix("/api/v2/egr/getBaseInfoByRegNum/", [calls](const RecordedRequest&) {
            // fetch_add returns the value before adding, so just the first request sees 0 and is
            // told to wait one second.
            if (calls->fetch_add(1) == 0) {
                LoopbackServer::Reply busy = LoopbackServer::status(429, "Too Many Requests");
                busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
                return busy;
            }
            LoopbackServer::Reply late = LoopbackServer::text(R"({"ngrn":1})", "application/json;charset=UTF-8");
            late.delayBeforeMs = 50;
            return late;
        });
        Settings settings = loopbackSettings(server);
        // Set before the service is made, since the service receives its settings in the
        // constructor.
        settings.requestsPerHost = 2;
        const auto registers = std::make_shared<RegisterService>(settings);
        RegisterCalls calls6(registers, RequestPriority::Background);
        QSignalSpy idle(&calls6, &RegisterCalls::idle);
        QList<int> statuses;
        // Six different keys, so none of the calls are merged.
        for (int i = 0; i < 6; ++i)
            calls6.registerCall(RegisterCall::BaseInfo, QString::number(i),
                                [&statuses](const ServiceAnswer& answer) { statuses.append(answer.status); });
        QVERIFY(idle.wait(10000));
        // The 429 is not passed on: the caller whose call was turned away hears only the answer to
        // the repeat.
        QCOMPARE(statuses, QList<int>(6, 200));
        // Six calls and one repeat make seven requests.
        QCOMPARE(calls->load(), 7);
        QVERIFY(server.mostInFlight() <= 2);
    }

    void cancelledCallerHearsNothingMore()
    {
        LoopbackServer server;
        LoopbackServer::Reply slow = LoopbackServer::text("{}", "application/json;charset=UTF-8");
        // Far longer than the six seconds allowed below, so a test that ends in time cannot have
        // waited for an answer.
        slow.delayBeforeMs = 10000;
        server.onPrefix("/api/v2/egr/", [slow](const RecordedRequest&) { return slow; });
        const auto registers = std::make_shared<RegisterService>(loopbackSettings(server));
        RegisterCalls calls(registers, RequestPriority::Foreground);
        int heard = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 8; ++i)
            calls.registerCall(RegisterCall::Activity, QString::number(190000000 + i),
                               [&heard](const ServiceAnswer&) { ++heard; });
        // Eight calls are made but four reach the server, so the cancellation meets both running
        // and waiting calls.
        QTRY_COMPARE(server.requests().size(), 4);
        calls.cancelAll();
        // Checked without returning to the event loop: the caller is idle as soon as cancelAll()
        // returns, not when the connections have closed.
        QVERIFY(calls.isIdle());
        // The calls running end at once, and the server sees them go.
        QTRY_COMPARE(server.inFlight(), 0);
        QVERIFY2(clock.elapsed() < 6000, "ending the calls waited for the server");
        QCOMPARE(heard, 0);
        // Still four: the calls that were waiting were dropped and did not move into the freed
        // slots.
        QCOMPARE(server.requests().size(), 4);
    }

    // The service's lines and kept answers are its thread's alone: a caller made on another thread stops
    // the program at once, rather than race. Run in a child process of this test, which it stops.
    void callerOffTheServiceThreadStops()
    {
        // The child's branch. The variable keeps the child from taking the parent's branch, where
        // it would start a child of its own, and so on without end.
        if (qEnvironmentVariableIsSet("VECTRIS_CALLER_OFF_THREAD")) {
            // Default settings are enough, since no call is made: constructing the caller is what
            // must stop the program.
            const auto registers = std::make_shared<RegisterService>(Settings());
            std::thread other([registers] { RegisterCalls calls(registers, RequestPriority::Background); });
            other.join();
            // Reached only if the program was not stopped. The child then ends normally, and the
            // parent's check for a crash fails.
            return;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VECTRIS_CALLER_OFF_THREAD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // The test function's name as argument makes Qt Test run this one function in the child.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("callerOffTheServiceThreadStops")});
        QVERIFY(child.waitForFinished(30000));
        // Both streams are read, so the check does not depend on which one the message went to.
        const QByteArray said = child.readAllStandardError() + child.readAllStandardOutput();
        // A crash alone could have another cause, so the message is checked as well.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(said.contains("RegisterService called off its own thread"), said.constData());
    }

    // Answers are kept for a moment, yet never more of them than the service was made to keep: a long
    // list check asks many numbers once each, and none of them again.
    void keptAnswersAreBoundedInNumber()
    {
        LoopbackServer server;
        serve(server, 0);
        constexpr int Bound = 16;
        const auto registers = std::make_shared<RegisterService>(loopbackSettings(server), Bound);
        RegisterCalls calls(registers, RequestPriority::Background);
        int heard = 0;
        const QDate first(2026, 1, 1);
        // 48 different days, 1 January to 17 February, so each is a call of its own and three
        // times the bound passes through.
        for (int day = 0; day < 3 * Bound; ++day)
            calls.journalDay(first.addDays(day), [&heard](const ServiceAnswer&) { ++heard; });
        QTRY_COMPARE_WITH_TIMEOUT(heard, 3 * Bound, 20000);
        QCOMPARE(registers->keptAnswers(), Bound);
        // The latest are kept; the oldest went first.
        calls.journalDay(first.addDays(3 * Bound - 1), [&heard](const ServiceAnswer&) { ++heard; });
        QTRY_COMPARE(heard, 3 * Bound + 1);
        QCOMPARE(server.requests().size(), 3 * Bound);
        // Day 0 was pushed out long ago, so this one goes to the server and makes 49.
        calls.journalDay(first, [&heard](const ServiceAnswer&) { ++heard; });
        QTRY_COMPARE(heard, 3 * Bound + 2);
        QCOMPARE(server.requests().size(), 3 * Bound + 1);
    }

    // The kept answers, a minute's lifetime and at most three: each step keeps an answer (key "+k") or
    // asks for one ("?k") at a time in seconds; what is kept afterwards, and what the last question found.
    void keptAnswersAreBoundedInTime_data()
    {
        QTest::addColumn<QStringList>("steps"); // "second op key"
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("found");
        // The lifetime ends at exactly 60 seconds: an answer aged 59 is given, one aged 60 is not,
        // and it is dropped as well, which leaves 0.
        QTest::newRow("young") << QStringList{"0 + a", "59 ? a"} << 1 << true;
        QTest::newRow("too old to give") << QStringList{"0 + a", "60 ? a"} << 0 << false;
        // An old answer nobody asks for again goes with the next one kept.
        QTest::newRow("old ones go unasked") << QStringList{"0 + a", "10 + b", "65 + c", "65 ? b"} << 2 << true;
        QTest::newRow("all old") << QStringList{"0 + a", "10 + b", "200 + c", "200 ? c"} << 1 << true;
        QTest::newRow("the oldest goes past the count")
            << QStringList{"0 + a", "1 + b", "2 + c", "3 + d", "3 ? a"} << 3 << false;
        // Keeping a again at 30 renews its age, so d pushes out b. At 80, a is 50 old and is
        // found, while c, at 78, is dropped by the question; a and d are left.
        QTest::newRow("kept again, kept longer")
            << QStringList{"0 + a", "1 + b", "2 + c", "30 + a", "31 + d", "80 ? a"} << 2 << true;
        // Keeping a again also moves it behind b and c, so the fourth key, d, pushes out b and not
        // a.
        QTest::newRow("kept again, the others go first")
            << QStringList{"0 + a", "1 + b", "2 + c", "3 + a", "4 + d", "4 ? b"} << 3 << false;
    }

    void keptAnswersAreBoundedInTime()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, kept);
        QFETCH(bool, found);
        // The cache is told the time with each call, so the steps can cover minutes without any
        // waiting.
        AnswerCache cache(60 * 1000, 3);
        bool lastFound = false;
        for (const QString& step : std::as_const(steps)) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const qint64 nowMs = parts[0].toLongLong() * 1000;
            if (parts[1] == QStringLiteral("+")) {
                ServiceAnswer answer;
                answer.status = 200;
                cache.put(parts[2], answer, nowMs);
            } else {
                // Each question overwrites the result, so the last one in the steps decides what
                // is compared.
                lastFound = cache.find(parts[2], nowMs) != nullptr;
            }
        }
        QCOMPARE(lastFound, found);
        QCOMPARE(cache.size(), kept);
    }

    // The same key kept over and over, with an answer that never ages out ahead of it: the cache's line
    // of keys stays small.
    void keyKeptOverAndOverStaysOne()
    {
        AnswerCache cache(3600 * 1000, 100);
        ServiceAnswer answer;
        answer.status = 200;
        cache.put(QStringLiteral("first"), answer, 0);
        // The times run from 0 to 9999 ms, far inside the hour's lifetime, so neither key can
        // leave because of its age.
        for (int i = 0; i < 10000; ++i)
            cache.put(QStringLiteral("again"), answer, i);
        QCOMPARE(cache.size(), 2);
        QVERIFY(cache.find(QStringLiteral("first"), 10000) != nullptr);
        QVERIFY(cache.find(QStringLiteral("again"), 10000) != nullptr);
    }
};

// Runs without a window system, but with the application object that the event loop and
// applicationFilePath() need.
QTEST_GUILESS_MAIN(RegisterServiceTest)
#include "tst_registerservice.moc"
