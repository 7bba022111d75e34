/*
 * Checks how the two register clients turn raw HTTP replies into answers, calling their fetch()
 * directly with no service or cache between. Each test scripts the loopback server's replies,
 * fetches once, then compares the parsed fields and the number of requests the server saw. fetch()
 * returns the finished answer, so the test of cancelling runs it on a second thread and stops it
 * through a shared flag.
 */
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{
const QString Number = QStringLiteral("190000011");

LoopbackServer::Reply json(const QByteArray& body)
{
    return LoopbackServer::text(body, "application/json;charset=UTF-8");
}
} // namespace

// The clients of the registers' calls by number against a loopback server that plays the state register
// with its quirks: arrays and objects, rows in force, empty answers, and statuses that mean nothing is
// registered.
class StateRegisterClientTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        using Reply = LoopbackServer::Reply;
        QTest::addColumn<QList<Reply>>("replies"); // in the order they are given
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("nothing");
        QTest::addColumn<QString>("currentName");

        // The row that is no longer in force comes first, so a client that simply took the first
        // row would give the old name.
        const Reply names = json(R"([{"vnaim":"ООО Старое","cact":"-","dto":"2019-05-01T21:00:00.000+00:00"},)"
                                 R"({"vnaim":"ООО Новое","cact":"+","dto":null}])");
        QTest::newRow("array, row in force") << QList<Reply>{names} << 1 << "" << false << "ООО Новое";
        // A lone object is read as if it were an array with one row.
        QTest::newRow("object") << QList<Reply>{json(R"({"vnaim":"ООО Одно","cact":"+"})")} << 1 << "" << false
                                << "ООО Одно";
        // These three statuses count as an answer, not a failure: nothing is registered, the error
        // stays empty and the call is not repeated.
        QTest::newRow("204") << QList<Reply>{LoopbackServer::status(204, "No Content")} << 1 << "" << true << "";
        QTest::newRow("404") << QList<Reply>{LoopbackServer::status(404, "Not Found")} << 1 << "" << true << "";
        QTest::newRow("400") << QList<Reply>{LoopbackServer::status(400, "Bad Request")} << 1 << "" << true << "";
        // A 200 with no body is not believed at first and is asked once more. A second empty one
        // settles it as nothing registered, with no third request.
        QTest::newRow("empty 200, asked once more") << QList<Reply>{json(""), names} << 2 << "" << false << "ООО Новое";
        QTest::newRow("empty 200 twice") << QList<Reply>{json(""), json("")} << 2 << "" << true << "";
        // A failing server says nothing about the number, so nothingRegistered stays false and the
        // status line becomes the error.
        QTest::newRow("server error") << QList<Reply>{LoopbackServer::status(500, "Internal Server Error")} << 1
                                      << "HTTP/1.1 500 Internal Server Error" << false << "";
        QTest::newRow("not JSON") << QList<Reply>{LoopbackServer::text("<html></html>", "text/html")} << 1
                                  << "ответ не в формате JSON" << false << "";
    }

    void answers()
    {
        QFETCH(QList<LoopbackServer::Reply>, replies);
        QFETCH(int, requests);
        QFETCH(QString, error);
        QFETCH(bool, nothing);
        QFETCH(QString, currentName);
        LoopbackServer server;
        auto given = std::make_shared<std::atomic<int>>(0);
        server.on("/api/v2/egr/getAllJurNamesByRegNum/" + Number.toUtf8(), [replies, given](const RecordedRequest&) {
            // Gives the replies in turn and repeats the last one when they run out. A request too
            // many is therefore still answered, and shows up in the count below.
            return replies.value(given->fetch_add(1), replies.last());
        });
        const RegisterAnswer answer =
            StateRegisterClient::fetch(ServiceAddresses(loopbackSettings(server)), RegisterCall::AllJurNames, Number);
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(answer.error, error);
        QCOMPARE(answer.nothingRegistered, nothing);
        // current() is null when there is no row in force, which is compared as an empty name.
        QCOMPARE(answer.current() ? answer.current()->text(QStringLiteral("vnaim")) : QString(), currentName);
        QCOMPARE(answer.source.address, server.baseUrl() + "/api/v2/egr/getAllJurNamesByRegNum/" + Number);
        QVERIFY(answer.source.answeredAt.isValid());
    }

    void taxRegisterRecord()
    {
        LoopbackServer server;
        // The name holds an XML entity, so the check of shortName also proves that it is decoded
        // to a plain quotation mark.
        server.on("/grp/getData",
                  LoopbackServer::text("<ROWSET><ROW><VUNP>190000011</VUNP><VNAIMK>ООО &quot;Альфа&quot;"
                                       "</VNAIMK><CKODSOST>1</CKODSOST></ROW></ROWSET>",
                                       "text/xml; charset=utf-8"));
        const TaxAnswer answer = TaxRegisterClient::fetch(ServiceAddresses(loopbackSettings(server)), Number);
        QVERIFY(answer.ok());
        QVERIFY(answer.record.found);
        QCOMPARE(answer.record.shortName, QStringLiteral("ООО \"Альфа\""));
        QCOMPARE(TaxpayerStatus::of(answer.record), TaxStatus::Active);
        QCOMPARE(server.requests().constFirst().query(), QByteArray("unp=190000011"));
    }

    void cancelEndsARunningCallAtOnce()
    {
        LoopbackServer server;
        LoopbackServer::Reply slow = json("{}");
        // Twice the time allowed below, so a call that waited for its answer would fail the test.
        slow.delayBeforeMs = 10000;
        server.on("/api/v2/egr/getEventByRegNum/" + Number.toUtf8(), slow);
        std::atomic<bool> cancelled(false);
        RegisterAnswer answer;
        QElapsedTimer clock;
        clock.start();
        // The worker uses the test's locals by reference; answer is read only after join(), when
        // the worker can no longer write to it.
        std::thread worker([&] {
            answer = StateRegisterClient::fetch(ServiceAddresses(loopbackSettings(server)), RegisterCall::Events,
                                                Number, {}, &cancelled);
        });
        // The flag is set only once the request has reached the server, so that it interrupts a
        // running call and not one yet to start.
        QTRY_COMPARE(server.requests().size(), 1);
        cancelled = true;
        worker.join();
        QVERIFY2(clock.elapsed() < 5000, "the call waited for the server instead of ending");
        // A cancelled call is marked as such in its source and is not ok, so it cannot pass for an
        // empty register.
        QVERIFY(answer.source.cancelled);
        QVERIFY(!answer.ok());
    }
};

QTEST_GUILESS_MAIN(StateRegisterClientTest)
#include "tst_stateregisterclient.moc"
