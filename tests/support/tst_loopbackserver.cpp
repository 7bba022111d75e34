// The loopback server itself, spoken to over a plain socket with blocking calls: the test's thread never
// runs an event loop here, as it does not while the program waits inside a synchronous request.
#include "tests/support/LoopbackServer.h"
#include "tests/support/RefusedPort.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace
{
// An upper limit, not a pause: each wait returns as soon as its event comes.
constexpr int WaitMs = 5000;

// A client connection that sends raw bytes and reads what comes back, blocking.
class Client
{
public:
    explicit Client(const LoopbackServer& server)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, server.port());
        // A failed connection is only noted here; a test that needs to tell it from a missing
        // answer checks connected().
        m_connected = m_socket.waitForConnected(WaitMs);
    }

    bool connected() const { return m_connected; }

    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(WaitMs);
    }

    // Reads until the text has come (true) or the connection ends or the wait runs out (false).
    bool readUntil(const QByteArray& text, int waitMs = WaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Searches everything received since the connection began, so a text split over packets is
        // found, and one that came earlier matches at once. Tests with several answers on one
        // connection need distinct texts.
        while (!m_received.contains(text)) {
            // The limit covers the whole call, not each packet: with 5000 ms allowed and 1200
            // gone, the next wait gets 3800. A server that trickles bytes cannot extend it.
            const int left = waitMs - static_cast<int>(timer.elapsed());
            if (left <= 0 || !m_socket.waitForReadyRead(left))
                return false;
            m_received += m_socket.readAll();
        }
        return true;
    }

    // Reads until the server closes the connection; false when it is still open after waitMs.
    bool readToEnd(int waitMs = WaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Without an event loop the state changes only inside the blocking waits. A client that
        // never connected skips the loop and gets true with nothing received.
        while (m_socket.state() == QAbstractSocket::ConnectedState) {
            const int left = waitMs - static_cast<int>(timer.elapsed());
            if (left <= 0)
                return false;
            // The result is ignored because false can mean either a closed connection or a
            // time-out; the loop's own checks tell them apart.
            m_socket.waitForReadyRead(left);
            m_received += m_socket.readAll();
        }
        // Picks up bytes that may still be buffered when the connection has ended.
        m_received += m_socket.readAll();
        return true;
    }

    const QByteArray& received() const { return m_received; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
};

// The query shows that a route for "/text" matches without it. No "Connection: close" is sent, so
// the server may keep the connection open.
const QByteArray getText = "GET /text?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
} // namespace

// Lets the type be a column of the test data table and be fetched from it.
Q_DECLARE_METATYPE(LoopbackServer::Reply)

class LoopbackServerTest : public QObject
{
    Q_OBJECT

private slots:
    void answersWhileTheTestThreadBlocks();
    void recordsEveryRequest();
    void keepsTheConnectionForTheNextRequest();
    // Qt Test calls the function with the _data suffix first, then the test once for each row it
    // adds.
    void repliesAsTheyAreAsked_data();
    void repliesAsTheyAreAsked();
    void delaysTheAnswer();
    void countsTheMostRequestsInFlight();
    void stallsAfterPartOfTheAnswer();
    void trickledHeadersNeverEnd();
    void refusedPortRefuses();
};

// The answer can come only if the server works off this thread, which does nothing but block on
// the client's socket.
void LoopbackServerTest::answersWhileTheTestThreadBlocks()
{
    LoopbackServer server;
    server.on("/text", LoopbackServer::text("hello"));
    Client client(server);
    QVERIFY(client.connected());
    client.send(getText);
    QVERIFY2(client.readUntil("hello"), client.received().constData());
    QVERIFY(client.received().startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(client.received().contains("Content-Length: 5\r\n"));
}

void LoopbackServerTest::recordsEveryRequest()
{
    LoopbackServer server;
    server.on("/post", LoopbackServer::text("ok"));
    Client client(server);
    // The header is sent twice in different case; a count of 2 for "X-ONE" shows that lookup
    // ignores case and that repeated headers are kept apart.
    client.send("POST /post?a=b HTTP/1.1\r\nHost: 127.0.0.1\r\nX-One: 1\r\nx-one: 2\r\nContent-Length: 4\r\n\r\nbody");
    QVERIFY(client.readUntil("ok"));
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().path(), QByteArray("/post"));
    QCOMPARE(requests.first().query(), QByteArray("a=b"));
    QCOMPARE(requests.first().version, QByteArray("HTTP/1.1"));
    QCOMPARE(requests.first().headerCount("X-ONE"), 2);
    QCOMPARE(requests.first().body, QByteArray("body"));
    server.clearRequests();
    QVERIFY(server.requests().isEmpty());
}

// The first request leaves the connection open and its answer is awaited before the second goes
// out on the same socket. The second asks for the close, which lets readToEnd() return without
// running into its limit.
void LoopbackServerTest::keepsTheConnectionForTheNextRequest()
{
    LoopbackServer server;
    server.onPrefix("/", [](const RecordedRequest& request) { return LoopbackServer::text("at " + request.path()); });
    Client client(server);
    client.send("GET /first HTTP/1.1\r\n\r\n");
    QVERIFY(client.readUntil("at /first"));
    client.send("GET /second HTTP/1.1\r\nConnection: close\r\n\r\n");
    QVERIFY(client.readToEnd());
    QVERIFY2(client.received().contains("at /second"), client.received().constData());
    QVERIFY(client.received().contains("Connection: close\r\n"));
    QCOMPARE(server.requests().size(), 2);
}

void LoopbackServerTest::repliesAsTheyAreAsked_data()
{
    QTest::addColumn<LoopbackServer::Reply>("reply");
    QTest::addColumn<QByteArray>("answer"); // all that comes until the server closes the connection

    LoopbackServer::Reply reply;
    // Promises 100 bytes but sends 9, the length of "only part", so the client sees a body cut
    // short.
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part";
    QTest::newRow("raw bytes, then closed") << reply << reply.raw;

    // Starts from a fresh reply, so that nothing of the previous row carries over.
    reply = {};
    reply.closeWithoutAnswer = true;
    QTest::newRow("closed without an answer") << reply << QByteArray();

    // 5000 bytes come as a chunk of 4096 (hexadecimal 1000) and one of 904 (hexadecimal 388), then
    // the empty chunk that ends the body.
    reply = LoopbackServer::text(QByteArray(5000, 'x'));
    reply.chunked = true;
    QTest::newRow("chunked") << reply
                             << "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nTransfer-Encoding: "
                                "chunked\r\nConnection: close\r\n\r\n1000\r\n"
                                    + QByteArray(4096, 'x') + "\r\n388\r\n" + QByteArray(904, 'x') + "\r\n0\r\n\r\n";

    QTest::newRow("not found") << LoopbackServer::status(404, "Not Found", "gone")
                               << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                             "Content-Length: 4\r\nConnection: close\r\n\r\ngone");
    QTest::newRow("redirection") << LoopbackServer::redirect(307, "/there")
                                 << QByteArray("HTTP/1.1 307 Temporary Redirect\r\nLocation: /there\r\nContent-Length: "
                                               "0\r\nConnection: close\r\n\r\n");
}

void LoopbackServerTest::repliesAsTheyAreAsked()
{
    QFETCH(LoopbackServer::Reply, reply);
    QFETCH(QByteArray, answer);
    LoopbackServer server;
    server.on("/text", reply);
    Client client(server);
    client.send("GET /text HTTP/1.1\r\nConnection: close\r\n\r\n");
    QVERIFY(client.readToEnd());
    // The answer is compared byte for byte, so an added header or a changed header order fails a
    // row.
    QCOMPARE(client.received(), answer);
}

void LoopbackServerTest::delaysTheAnswer()
{
    LoopbackServer server;
    LoopbackServer::Reply slow = LoopbackServer::text("slow");
    slow.delayBeforeMs = 300;
    server.on("/text", slow);
    // Starts before the connection is made, so the measured time includes the whole delay and
    // cannot fall short of it when the server keeps to it.
    QElapsedTimer timer;
    timer.start();
    Client client(server);
    client.send(getText);
    QVERIFY(client.readUntil("slow"));
    QVERIFY2(timer.elapsed() >= 300, qPrintable(QString::number(timer.elapsed())));
    // The request is on record before its answer goes out.
    QCOMPARE(server.requests().size(), 1);
}

// Follows the two counters through a burst: the current number rises to 3 and falls to 0, while
// the highest stays at 3, even after a single later request, until clearRequests() resets it.
void LoopbackServerTest::countsTheMostRequestsInFlight()
{
    LoopbackServer server;
    LoopbackServer::Reply slow = LoopbackServer::text("slow");
    // Holds the requests open long enough to overlap. All three must be seen in flight before the
    // first answer goes out, so a much shorter delay could make the test miss them.
    slow.delayBeforeMs = 300;
    server.on("/text", slow);
    {
        Client first(server);
        Client second(server);
        Client third(server);
        first.send(getText);
        second.send(getText);
        third.send(getText);
        QTRY_COMPARE(server.inFlight(), 3);
    }
    // Clients that leave before their answers no longer count.
    QTRY_COMPARE(server.inFlight(), 0);
    QCOMPARE(server.mostInFlight(), 3);
    Client one(server);
    one.send(getText);
    QVERIFY(one.readUntil("slow"));
    QCOMPARE(server.mostInFlight(), 3);
    server.clearRequests();
    QCOMPARE(server.mostInFlight(), 0);
}

void LoopbackServerTest::stallsAfterPartOfTheAnswer()
{
    LoopbackServer server;
    LoopbackServer::Reply reply = LoopbackServer::text("never all of it");
    // The count starts at the status line, not the body: "HTTP/1.1 200" is exactly 12 bytes.
    reply.stallAfterBytes = 12;
    server.on("/text", reply);
    Client client(server);
    client.send(getText);
    QVERIFY(client.readUntil("HTTP/1.1 200"));
    // This check has to wait out its full half second to succeed.
    QVERIFY(!client.readToEnd(500)); // still open, and nothing more came
    QCOMPARE(client.received(), QByteArray("HTTP/1.1 200"));
}

void LoopbackServerTest::trickledHeadersNeverEnd()
{
    LoopbackServer server;
    server.on("/text", LoopbackServer::trickle(50, 600));
    QElapsedTimer timer;
    timer.start();
    Client client(server);
    client.send(getText);
    // Shows that the first two header lines arrive in order, right after the status line.
    QVERIFY(client.readUntil("HTTP/1.1 200 OK\r\nX-Trickle-0: still coming\r\nX-Trickle-1: still coming\r\n"));
    QVERIFY(client.readToEnd());
    // The server does close in the end, but not before 600 ms. Without a blank line until then,
    // the client never saw a complete header, and the last line it got is whole.
    QVERIFY2(timer.elapsed() >= 600, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!client.received().contains("\r\n\r\n"));
    QVERIFY(client.received().endsWith(": still coming\r\n"));
    QCOMPARE(server.requests().size(), 1);
}

void LoopbackServerTest::refusedPortRefuses()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, refusedPort());
    // A time-out would also give false here, so the error code below is what proves the refusal.
    QVERIFY(!socket.waitForConnected(WaitMs));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// Runs on a core application without a window system, as nothing here needs a widget.
QTEST_GUILESS_MAIN(LoopbackServerTest)
#include "tst_loopbackserver.moc"
