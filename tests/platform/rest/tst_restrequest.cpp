#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestMain.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include "tests/support/Gzip.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <stdexcept>

namespace
{
const QByteArray DefaultAccept = "application/json, text/plain; q=0.9, text/html;q=0.8,";

// A request set as the window holds it.
struct RequestSet
{
    RestClient client;
    RestResponse response;
    HttpBasicAuthenticator authenticator;
    RestRequest request{&client, &response, true};
    int afterExecuteCount = 0;
    int protocolErrorCount = 0;

    explicit RequestSet(const QString& baseUrl)
    {
        client.setBaseURL(baseUrl);
        client.setAuthenticator(&authenticator);
        request.OnAfterExecute = [this] { ++afterExecuteCount; };
    }
};

// The message of what Execute() raised, and the message nested in it (empty when none).
struct Failure
{
    QString message;
    QString nested;
    bool raised = false;
};

Failure failureOf(const std::function<void()>& action)
{
    Failure failure;
    try {
        action();
    } catch (const std::runtime_error& error) {
        failure.raised = true;
        failure.message = QString::fromUtf8(error.what());
        try {
            std::rethrow_if_nested(error);
        } catch (const std::runtime_error& inner) {
            failure.nested = QString::fromUtf8(inner.what());
        }
    }
    return failure;
}

// A loopback port on which nobody listens.
quint16 closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound)
        qFatal("no free loopback port");
    return ntohs(address.sin_port);
}

LoopbackServer::Reply withHeader(LoopbackServer::Reply reply, const QByteArray& name, const QByteArray& value)
{
    reply.headers.append({name, value});
    return reply;
}
} // namespace

class TestRestRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void headersOfFirstRequest();
    void authorization_data();
    void authorization();
    void statusAndEvents_data();
    void statusAndEvents();
    void redirections_data();
    void redirections();
    void redirectionAddress_data();
    void redirectionAddress();
    void cookiesStayWithinOneRequest();
    void bodyToText_data();
    void bodyToText();
    void jsonValue_data();
    void jsonValue();
    void transportFailures_data();
    void transportFailures();
    void invalidAddressNotWrapped();
    void waitReportedAndNoSecondExecute();
    void resetEmptiesResponseAndReplacesTransport();

private:
    std::unique_ptr<LoopbackServer> m_server;
    QString url(const char* path) const { return m_server->baseUrl() + QLatin1String(path); }
};

void TestRestRequest::initTestCase()
{
    // Loopback requests must not go through a proxy of the machine.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    m_server = std::make_unique<LoopbackServer>();

    m_server->on("/text", withHeader(LoopbackServer::text("ok"), "Server", "Loopback/1"));
    const QByteArray base = m_server->baseUrl().toUtf8();
    m_server->on("/chain", [base](const RecordedRequest& request) {
        // "/chain?left=N" sends N more redirections, with each of the redirection statuses in turn and
        // relative and absolute Location values by turns.
        const int left = request.query().mid(qstrlen("left=")).toInt();
        if (left == 0)
            return LoopbackServer::text("end");
        static const int statuses[] = {301, 302, 303, 307, 308};
        const QByteArray next = "/chain?left=" + QByteArray::number(left - 1);
        return LoopbackServer::redirect(statuses[left % 5], left % 2 == 0 ? next : base + next);
    });
    m_server->on("/cookie/start",
                 withHeader(LoopbackServer::redirect(302, "/cookie/end"), "Set-Cookie", "session=abc; Path=/"));
    m_server->on("/cookie/end", LoopbackServer::text("end"));
}

void TestRestRequest::init()
{
    m_server->clearRequests();
}

void TestRestRequest::headersOfFirstRequest()
{
    RequestSet set(url("/text"));
    QCOMPARE(set.client.ConnectTimeout, 30000);
    QCOMPARE(set.client.ReadTimeout, 30000);
    QCOMPARE(set.client.SendTimeout, 60000);
    set.request.Execute();

    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& sent = requests.first();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.target, QByteArray("/text"));
    QCOMPARE(sent.version, QByteArray("HTTP/1.1"));
    QCOMPARE(sent.headerCount("Accept"), 1);
    QCOMPARE(sent.header("Accept"), DefaultAccept);
    QCOMPARE(sent.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    QVERIFY(!sent.hasHeader("Accept-Encoding"));
    QVERIFY(!sent.hasHeader("Content-Type"));
    QVERIFY(!sent.hasHeader("Cookie"));
    QCOMPARE(sent.header("User-Agent"), QByteArray("Vectris/1.0"));
    QCOMPARE(sent.header("Authorization"), QByteArray("Basic Og=="));

    QCOMPARE(set.afterExecuteCount, 1);
    QCOMPARE(set.response.StatusCode(), 200);
    QCOMPARE(set.response.StatusText(), QStringLiteral("OK"));
    QCOMPARE(set.response.Content(), QStringLiteral("ok"));
    QCOMPARE(set.response.ContentType(), QStringLiteral("text/plain"));
    QCOMPARE(set.response.Server(), QStringLiteral("Loopback/1"));
    QCOMPARE(set.response.FullRequestURI(), url("/text"));
    QVERIFY(set.response.Headers().contains(QStringLiteral("Content-Type=text/plain; charset=utf-8")));
}

void TestRestRequest::authorization_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("empty") << QString() << QString() << QByteArray("Basic Og==");
    QTest::newRow("ascii") << "user"
                           << "pass" << QByteArray("Basic dXNlcjpwYXNz");
    QTest::newRow("cyrillic as utf-8") << "Ян"
                                       << "пароль" << QByteArray("Basic 0K/QvTrQv9Cw0YDQvtC70Yw=");
}

void TestRestRequest::authorization()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QByteArray, header);

    RequestSet set(url("/text"));
    set.authenticator.setUsername(username);
    set.authenticator.setPassword(password);
    set.request.Execute();
    QCOMPARE(m_server->requests().value(0).header("Authorization"), header);
}

void TestRestRequest::statusAndEvents_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<bool>("protocolHandler"); // the request has a protocol-error handler
    QTest::addColumn<bool>("handlerRaises");   // ... and it raises
    QTest::addColumn<bool>("afterExecuteRaises");
    QTest::addColumn<int>("protocolErrors"); // events fired
    QTest::addColumn<int>("afterExecutes");
    QTest::addColumn<QString>("error"); // what leaves Execute, empty when nothing

    QTest::newRow("200") << 200 << QByteArray("OK") << true << true << false << 0 << 1 << QString();
    QTest::newRow("200, after-execute raises")
        << 200 << QByteArray("OK") << false << false << true << 0 << 1 << QStringLiteral("after-execute");
    QTest::newRow("404 without protocol handler")
        << 404 << QByteArray("Not Found") << false << false << false << 0 << 1 << QString();
    QTest::newRow("404, protocol handler raises")
        << 404 << QByteArray("Not Found") << true << true << false << 1 << 0 << QStringLiteral("protocol-error");
    QTest::newRow("404, protocol handler returns")
        << 404 << QByteArray("Not Found") << true << false << false << 1 << 1 << QString();
    QTest::newRow("302 without Location")
        << 302 << QByteArray("Found") << true << true << false << 1 << 0 << QStringLiteral("protocol-error");
    QTest::newRow("503") << 503 << QByteArray("Service Unavailable") << true << true << false << 0 << 0
                         << QStringLiteral("HTTP/1.1 503 Service Unavailable");
    QTest::newRow("500 without protocol handler")
        << 500 << QByteArray("Internal Server Error") << false << false << false << 0 << 0
        << QStringLiteral("HTTP/1.1 500 Internal Server Error");
}

void TestRestRequest::statusAndEvents()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(bool, protocolHandler);
    QFETCH(bool, handlerRaises);
    QFETCH(bool, afterExecuteRaises);
    QFETCH(int, protocolErrors);
    QFETCH(int, afterExecutes);
    QFETCH(QString, error);

    const QByteArray body = "body of " + QByteArray::number(status);
    m_server->on("/status", LoopbackServer::status(status, reason, body));
    RequestSet set(url("/status"));
    set.request.OnAfterExecute = [&] {
        ++set.afterExecuteCount;
        QCOMPARE(set.response.StatusCode(), status); // the answer is recorded before the event
        if (afterExecuteRaises)
            throw std::runtime_error("after-execute");
    };
    if (protocolHandler) {
        set.request.OnHTTPProtocolError = [&] {
            ++set.protocolErrorCount;
            if (handlerRaises)
                throw std::runtime_error("protocol-error");
        };
    }

    const Failure failure = failureOf([&] { set.request.Execute(); });
    QCOMPARE(failure.message, error);
    QCOMPARE(failure.nested, QString()); // none of these is wrapped
    QCOMPARE(set.protocolErrorCount, protocolErrors);
    QCOMPARE(set.afterExecuteCount, afterExecutes);
    QCOMPARE(set.response.StatusCode(), status);
    QCOMPARE(set.response.StatusText(), QString::fromLatin1(reason));
    QCOMPARE(set.response.Content(), QString::fromLatin1(body));
}

void TestRestRequest::redirections_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("followed");

    for (int count = 0; count <= 5; ++count)
        QTest::addRow("%d", count) << count << true;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("9") << 9 << false;
}

void TestRestRequest::redirections()
{
    QFETCH(int, count);
    QFETCH(bool, followed);

    RequestSet set(url("/chain?left=") + QString::number(count));
    const Failure failure = failureOf([&] { set.request.Execute(); });
    const QList<RecordedRequest> requests = m_server->requests();
    if (followed) {
        QCOMPARE(failure.message, QString());
        QCOMPARE(set.response.Content(), QStringLiteral("end"));
        QCOMPARE(requests.size(), count + 1);
        // Every hop carries the same headers.
        for (const RecordedRequest& sent : requests) {
            QCOMPARE(sent.method, QByteArray("GET"));
            QCOMPARE(sent.header("Accept"), DefaultAccept);
            QCOMPARE(sent.header("Authorization"), QByteArray("Basic Og=="));
        }
        return;
    }
    QCOMPARE(failure.message, QStringLiteral("REST request failed: Maximum number of redirections (5) exceeded"));
    QCOMPARE(failure.nested, QStringLiteral("Maximum number of redirections (5) exceeded"));
    QCOMPARE(requests.size(), 6);
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.afterExecuteCount, 0);
}

void TestRestRequest::redirectionAddress_data()
{
    QTest::addColumn<QByteArray>("start");    // path, query and fragment of the first address
    QTest::addColumn<QByteArray>("location"); // what the redirection names
    QTest::addColumn<QByteArray>("final");    // path, query and fragment of the address of the last hop

    QTest::newRow("relative path") << QByteArray("/move/a/b") << QByteArray("c?x=1") << QByteArray("/move/a/c?x=1");
    QTest::newRow("fragment carried") << QByteArray("/move/a#top") << QByteArray("/to") << QByteArray("/to#top");
    QTest::newRow("own fragment wins") << QByteArray("/move/a#top") << QByteArray("/to#end") << QByteArray("/to#end");
    QTest::newRow("blank location is final") << QByteArray("/move/a") << QByteArray("  ") << QByteArray("/move/a");
}

void TestRestRequest::redirectionAddress()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, final);

    m_server->on(QByteArray(start).split('#').first(), LoopbackServer::redirect(302, location));
    m_server->on("/move/a/c", LoopbackServer::text("c"));
    m_server->on("/to", LoopbackServer::text("to"));
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = m_server->baseUrl().toUtf8() + start;
    const HttpAnswer answer = transport.get(exchange);
    QCOMPARE(answer.url, m_server->baseUrl().toUtf8() + final);
    QCOMPARE(answer.httpVersion, QByteArray("HTTP/1.1"));
}

void TestRestRequest::cookiesStayWithinOneRequest()
{
    RequestSet set(url("/cookie/start"));
    set.request.Execute();
    QCOMPARE(set.response.Content(), QStringLiteral("end"));
    QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests[0].hasHeader("Cookie"));
    QCOMPARE(requests[1].header("Cookie"), QByteArray("session=abc"));

    // The next request of the same set, without a reset between, starts without cookies.
    m_server->clearRequests();
    set.client.setBaseURL(url("/cookie/end"));
    set.request.Execute();
    requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests[0].hasHeader("Cookie"));
}

void TestRestRequest::bodyToText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("contentEncoding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("nestedError");

    const QString hello = QStringLiteral("Привет");
    const QByteArray utf8 = hello.toUtf8();
    const QByteArray cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

    QTest::newRow("no charset is utf-8") << 200 << QByteArray("text/xml") << QByteArray() << utf8 << false << hello
                                         << QString();
    QTest::newRow("no content type") << 200 << QByteArray() << QByteArray() << utf8 << false << hello << QString();
    QTest::newRow("windows-1251") << 200 << QByteArray("text/xml; charset=windows-1251") << QByteArray() << cp1251
                                  << false << hello << QString();
    QTest::newRow("quoted charset, any case")
        << 200 << QByteArray("text/plain;Charset=\"UTF-8\"") << QByteArray() << utf8 << false << hello << QString();
    QTest::newRow("chunked") << 200 << QByteArray("text/plain; charset=utf-8") << QByteArray() << utf8.repeated(2000)
                             << true << hello.repeated(2000) << QString();
    QTest::newRow("gzip") << 200 << QByteArray("application/json; charset=utf-8") << QByteArray("gzip")
                          << gzipped("[\"" + utf8 + "\"]") << false << QStringLiteral("[\"Привет\"]") << QString();
    QTest::newRow("binary type gives no text")
        << 200 << QByteArray("image/png") << QByteArray() << utf8 << false << QString() << QString();
    QTest::newRow("protocol error decoded anyway")
        << 404 << QByteArray("application/octet-stream") << QByteArray() << utf8 << false << hello << QString();
    QTest::newRow("protocol error in windows-1251") << 404 << QByteArray("text/html; charset=windows-1251")
                                                    << QByteArray() << cp1251 << false << hello << QString();
    QTest::newRow("unknown charset") << 200 << QByteArray("text/plain; charset=x-no-such-charset") << QByteArray()
                                     << utf8 << false << QString() << QStringLiteral("Invalid encoding name");
    QTest::newRow("empty charset") << 200 << QByteArray("text/plain; charset=") << QByteArray() << utf8 << false
                                   << QString() << QStringLiteral("Invalid encoding name");
    QTest::newRow("broken gzip") << 200 << QByteArray("text/plain") << QByteArray("gzip") << QByteArray("not gzip")
                                 << false << QString() << QStringLiteral("Error decompressing data");
}

void TestRestRequest::bodyToText()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, contentEncoding);
    QFETCH(QByteArray, body);
    QFETCH(bool, chunked);
    QFETCH(QString, content);
    QFETCH(QString, nestedError);

    LoopbackServer::Reply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Not Found";
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    if (!contentEncoding.isEmpty())
        reply.headers.append({"Content-Encoding", contentEncoding});
    reply.body = body;
    reply.chunked = chunked;
    m_server->on("/body", reply);

    RequestSet set(url("/body"));
    const Failure failure = failureOf([&] { set.request.Execute(); });
    if (nestedError.isEmpty()) {
        QCOMPARE(failure.message, QString());
        QCOMPARE(set.response.Content(), content);
        QCOMPARE(set.afterExecuteCount, 1);
        return;
    }
    QCOMPARE(failure.message, QStringLiteral("REST request failed: ") + nestedError);
    QCOMPARE(failure.nested, nestedError);
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.afterExecuteCount, 0);
}

void TestRestRequest::jsonValue_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("compact");

    QTest::newRow("array with blanks after")
        << QByteArray(" [1, {\"b\":2, \"a\":1}] \r\n") << true << QStringLiteral("[1,{\"b\":2,\"a\":1}]");
    QTest::newRow("number") << QByteArray("2") << true << QStringLiteral("2");
    QTest::newRow("number with blank after") << QByteArray("2 ") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("two values") << QByteArray("[1] [2]") << false << QString();
    QTest::newRow("not json") << QByteArray("<html/>") << false << QString();
}

void TestRestRequest::jsonValue()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, hasValue);
    QFETCH(QString, compact);

    m_server->on("/json", LoopbackServer::text(body, "application/json"));
    RequestSet set(url("/json"));
    set.request.Execute();
    const JsonValue* value = set.response.JSONValue();
    QCOMPARE(value != nullptr, hasValue);
    if (value != nullptr)
        QCOMPARE(Json::compact(*value), compact);
    QCOMPARE(set.response.JSONValue(), value); // parsed once, kept
}

void TestRestRequest::transportFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("nestedPrefix");

    const auto add = [this](const char* tag, const char* path, const LoopbackServer::Reply& reply, const char* prefix) {
        m_server->on(path, reply);
        QTest::newRow(tag) << url(path) << QString::fromLatin1(prefix);
    };
    QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort())
                                        << QStringLiteral("Error sending data: (7) ");

    LoopbackServer::Reply reply;
    reply.stallAfterBytes = 0;
    add("never answers", "/silent", reply, "Error receiving data: (28) ");

    reply = {};
    reply.closeWithoutAnswer = true;
    add("closes without answer", "/hangup", reply, "Error receiving data: (52) ");

    reply = {};
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\nonly part";
    add("body cut off", "/cut", reply, "Error reading data: (18) ");

    reply = LoopbackServer::text(QByteArray(1000, 'x'));
    reply.stallAfterBytes = 200;
    add("body stalls", "/stall", reply, "Error reading data: (28) ");

    reply = {};
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    add("headers cut off", "/headers", reply, "Error querying headers: (8) ");

    reply = {};
    reply.raw = "garbage\r\n\r\n";
    add("no status line", "/garbage", reply, "Error querying headers: (1) ");

    add("redirection to another scheme", "/tls", LoopbackServer::redirect(302, "ftp://127.0.0.1/"),
        "Error opening request: (1) ");
}

void TestRestRequest::transportFailures()
{
    QFETCH(QString, address);
    QFETCH(QString, nestedPrefix);

    RequestSet set(address);
    set.client.ReadTimeout = 500;
    set.request.OnHTTPProtocolError = [&set] { ++set.protocolErrorCount; };
    QElapsedTimer timer;
    timer.start();
    const Failure failure = failureOf([&] { set.request.Execute(); });
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    QVERIFY2(failure.nested.startsWith(nestedPrefix), qPrintable(failure.nested));
    QVERIFY(failure.nested.size() > nestedPrefix.size()); // the transport's own text follows
    QCOMPARE(failure.message, QStringLiteral("REST request failed: ") + failure.nested);
    QCOMPARE(set.afterExecuteCount, 0);
    QCOMPARE(set.protocolErrorCount, 0);
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.response.Content(), QString());
}

void TestRestRequest::invalidAddressNotWrapped()
{
    RestClient client;
    RestResponse response;
    RestRequest request(&client, &response, true);
    request.setResource(QStringLiteral("abc"));
    const Failure failure = failureOf([&] { request.Execute(); });
    QCOMPARE(failure.message, QStringLiteral("Invalid URL: \"/abc\""));
    QCOMPARE(failure.nested, QString());
    QVERIFY(m_server->requests().isEmpty());
}

void TestRestRequest::waitReportedAndNoSecondExecute()
{
    LoopbackServer::Reply slow = LoopbackServer::text("slow");
    slow.delayBeforeMs = 400;
    m_server->on("/slow", slow);
    RequestSet set(url("/slow"));
    QList<bool> waits;
    set.request.OnWait = [&waits](bool waiting) { waits.append(waiting); };

    // A timer still runs while Execute waits; the user's input does not.
    QList<bool> wasWaitingMeanwhile;
    Failure second;
    QTimer::singleShot(100, [&] {
        wasWaitingMeanwhile = waits;
        second = failureOf([&] { set.request.Execute(); });
    });
    set.request.Execute();

    QCOMPARE(wasWaitingMeanwhile, QList<bool>{true});
    QCOMPARE(waits, (QList<bool>{true, false}));
    QCOMPARE(second.message, QStringLiteral("REST request failed: The request is running already"));
    QCOMPARE(second.nested, QStringLiteral("The request is running already"));
    QCOMPARE(set.response.Content(), QStringLiteral("slow"));
    QCOMPARE(m_server->requests().size(), 1);
}

void TestRestRequest::resetEmptiesResponseAndReplacesTransport()
{
    RequestSet set(url("/text"));
    set.request.Execute();
    QCOMPARE(set.response.StatusCode(), 200);
    set.request.setResource(QStringLiteral("{x}"));
    QCOMPARE(set.request.Params().size(), 1);

    const HttpTransport* before = &set.client.transport();
    set.client.ResetToDefaults();
    set.request.ResetToDefaults();
    QVERIFY(&set.client.transport() != before);
    QCOMPARE(set.client.BaseURL(), QString());
    QCOMPARE(set.request.Resource(), QString());
    QVERIFY(set.request.Params().isEmpty());
    QCOMPARE(set.request.Accept.toUtf8(), DefaultAccept);
    QCOMPARE(set.request.AcceptEncoding, QString());
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.response.StatusText(), QString());
    QCOMPARE(set.response.Content(), QString());
    QCOMPARE(set.response.ContentType(), QString());
    QCOMPARE(set.response.FullRequestURI(), QString());
    QCOMPARE(set.response.Server(), QString());
    QVERIFY(set.response.Headers().isEmpty());
    QCOMPARE(set.response.JSONValue(), nullptr);
}

VECTRIS_TEST_MAIN(TestRestRequest)
#include "tst_restrequest.moc"
