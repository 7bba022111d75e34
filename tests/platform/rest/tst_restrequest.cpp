/*
 * Runs RestRequest, and in places the HttpTransport beneath it, against an HTTP server on the
 * loopback interface, and compares what the server received and what the response holds
 * afterwards. One server serves the whole run: a test registers a reply for a path, points a
 * RequestSet at it and calls Execute, and init empties the list of recorded requests before each
 * run. Where an error may come, failureOf catches it and splits it into message, nested message,
 * code and libcurl number. Errors of the transport arrive wrapped in "REST request failed: ",
 * while errors of the handlers, server error statuses and invalid addresses arrive as they are.
 */
#include "platform/net/TransportError.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "tests/support/Failure.h"
#include "tests/support/Gzip.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TestMain.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/net/CurlLibrary.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace
{
// Compared byte for byte with what is sent, so the final comma belongs to the expected value.
const QByteArray DefaultAccept = "application/json, text/plain; q=0.9, text/html;q=0.8,";

// A request set as the window holds it.
struct RequestSet
{
    // The order of the members matters: request is built from the addresses of client and
    // response, so both come before it, and being destroyed in reverse order it goes before them.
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
        // Captures this, so a RequestSet must stay where it was built and not be copied. A test
        // that assigns its own OnAfterExecute replaces this one and has to count by itself.
        request.OnAfterExecute = [this] { ++afterExecuteCount; };
    }
};

// Text of a libcurl error number, as the transport's messages carry it.
QString curlText(int number)
{
    // Asked of the library the test runs with instead of being written out, since the wording may
    // differ between versions of libcurl.
    return QString::fromLatin1(Curl::easy_strerror(static_cast<CURLcode>(number)));
}

// Works on its own copy of the reply, so it can be wrapped around a reply made in place.
LoopbackServer::Reply withHeader(LoopbackServer::Reply reply, const QByteArray& name, const QByteArray& value)
{
    reply.headers.append({name, value});
    return reply;
}
} // namespace

// Lets QTest keep the code in a column of its own and QFETCH read it back.
Q_DECLARE_METATYPE(TransportError::Code)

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
    void redirectionFromFragment_data();
    void redirectionFromFragment();
    void pathSentAsWritten_data();
    void pathSentAsWritten();
    void cookiesStayWithinOneRequest();
    void bodyToText_data();
    void bodyToText();
    void jsonValue_data();
    void jsonValue();
    void transportFailures_data();
    void transportFailures();
    void connectTimeoutOfItsOwn();
    void invalidAddressNotWrapped();
    void waitReportedAndNoSecondExecute();
    void resetEmptiesResponseAndReplacesTransport();

private:
    // Created in initTestCase and shared by the tests. Replies registered by one test stay for the
    // later ones, so paths should not be reused by accident.
    std::unique_ptr<LoopbackServer> m_server;
    // Joins the texts as they are: path has to start with "/", and a query or fragment in it
    // passes through unchanged.
    QString url(const char* path) const { return m_server->baseUrl() + QLatin1String(path); }
};

void TestRestRequest::initTestCase()
{
    // Loopback requests must not go through a proxy of the machine.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    // Created before any "_data" method runs, since transportFailures_data registers replies and
    // builds addresses already.
    m_server = std::make_unique<LoopbackServer>();

    m_server->on("/text", withHeader(LoopbackServer::text("ok"), "Server", "Loopback/1"));
    // The handler below gets its own copy of the address for its absolute Location values.
    const QByteArray base = m_server->baseUrl().toUtf8();
    m_server->on("/chain", [base](const RecordedRequest& request) {
        // "/chain?left=N" sends N more redirections, with each of the redirection statuses in turn and
        // relative and absolute Location values by turns.
        const int left = request.query().mid(qstrlen("left=")).toInt();
        if (left == 0)
            return LoopbackServer::text("end");
        // With left=5 the hops are 301 absolute, 308 relative, 307 absolute, 303 relative and 302
        // absolute, then "end". So the longest chain that is still followed meets each of the five
        // statuses once.
        static const int statuses[] = {301, 302, 303, 307, 308};
        const QByteArray next = "/chain?left=" + QByteArray::number(left - 1);
        return LoopbackServer::redirect(statuses[left % 5], left % 2 == 0 ? next : base + next);
    });
    // "Path=/" makes the cookie valid for the next hop whatever its path is.
    m_server->on("/cookie/start",
                 withHeader(LoopbackServer::redirect(302, "/cookie/end"), "Set-Cookie", "session=abc; Path=/"));
    m_server->on("/cookie/end", LoopbackServer::text("end"));
}

void TestRestRequest::init()
{
    // Runs before each data row too, so the counts of requests below start from zero. The
    // registered replies stay.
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
    // A single request: the credentials go out at once, without waiting for the server to ask with
    // a 401.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& sent = requests.first();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.target, QByteArray("/text"));
    QCOMPARE(sent.version, QByteArray("HTTP/1.1"));
    // libcurl sends an Accept header of its own unless told otherwise; the count shows that the
    // default replaces it and is not added to it.
    QCOMPARE(sent.headerCount("Accept"), 1);
    QCOMPARE(sent.header("Accept"), DefaultAccept);
    QCOMPARE(sent.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    // No compression is asked for, yet bodyToText shows that a gzip answer is still unpacked.
    QVERIFY(!sent.hasHeader("Accept-Encoding"));
    QVERIFY(!sent.hasHeader("Content-Type"));
    QVERIFY(!sent.hasHeader("Cookie"));
    QCOMPARE(sent.header("User-Agent"), QByteArray("Vectris/1.0"));
    // "Og==" is Base64 for ":", an empty user name and an empty password. The header is sent even
    // so.
    QCOMPARE(sent.header("Authorization"), QByteArray("Basic Og=="));

    QCOMPARE(set.afterExecuteCount, 1);
    QCOMPARE(set.response.StatusCode(), 200);
    QCOMPARE(set.response.StatusText(), QStringLiteral("OK"));
    QCOMPARE(set.response.Content(), QStringLiteral("ok"));
    // The type comes without its charset parameter, while Headers keeps the full value, joined to
    // its name by "=".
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
    // Base64 of "user:pass".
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
    // value(0) gives an empty record when no request came, so the comparison fails instead of
    // reading past the end of the list.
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

    // The handler is set to raise, so a call by mistake would show both in the count and as an
    // error.
    QTest::newRow("200") << 200 << QByteArray("OK") << true << true << false << 0 << 1 << QString();
    QTest::newRow("200, after-execute raises")
        << 200 << QByteArray("OK") << false << false << true << 0 << 1 << QStringLiteral("after-execute");
    // Without a handler a 404 is no error for the caller: Execute returns and after-execute fires
    // as it does for a 200.
    QTest::newRow("404 without protocol handler")
        << 404 << QByteArray("Not Found") << false << false << false << 0 << 1 << QString();
    // An error raised by the handler ends Execute before after-execute; in the next row the
    // handler returns and both events fire.
    QTest::newRow("404, protocol handler raises")
        << 404 << QByteArray("Not Found") << true << true << false << 1 << 0 << QStringLiteral("protocol-error");
    QTest::newRow("404, protocol handler returns")
        << 404 << QByteArray("Not Found") << true << false << false << 1 << 1 << QString();
    // Without a Location there is nowhere to go, so the 302 itself is the final answer and is
    // treated like a 404.
    QTest::newRow("302 without Location")
        << 302 << QByteArray("Found") << true << true << false << 1 << 0 << QStringLiteral("protocol-error");
    // A 5xx takes another way than a 404: neither event fires although a handler is set, and
    // Execute throws with the status line as its message.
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
    // Replaces the handler that RequestSet installed, hence the counting here.
    set.request.OnAfterExecute = [&] {
        ++set.afterExecuteCount;
        // On a mismatch QCOMPARE returns from this lambda only; the failure is recorded all the
        // same, and the code after Execute still runs.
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
    // The response stays filled even when Execute throws, for a 503 as well as for a raising
    // handler. After a transport failure it is empty instead.
    QCOMPARE(set.response.StatusCode(), status);
    QCOMPARE(set.response.StatusText(), QString::fromLatin1(reason));
    QCOMPARE(set.response.Content(), QString::fromLatin1(body));
}

void TestRestRequest::redirections_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("followed");

    // Up to the limit of five redirections the chain is followed; 6 is the first count beyond it
    // and 9 is well past it.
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
        // One request for each redirection and one for the final answer: count 5 gives 6.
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
    QCOMPARE(failure.code, TransportError::Code::TooManyRedirections);
    // The first request and five followed redirections. The sixth answer is a redirection again
    // and raises the error, so the number stays 6 for a chain of 9 too.
    QCOMPARE(requests.size(), 6);
    // None of the redirection answers on the way is left in the response.
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.afterExecuteCount, 0);
}

void TestRestRequest::redirectionAddress_data()
{
    QTest::addColumn<QByteArray>("start");    // path, query and fragment of the first address
    QTest::addColumn<QByteArray>("location"); // what the redirection names
    QTest::addColumn<QByteArray>("final");    // path, query and fragment of the address of the last hop

    // The last segment "b" is replaced and the new query taken over: "/move/a/b" with "c?x=1"
    // gives "/move/a/c?x=1".
    QTest::newRow("relative path") << QByteArray("/move/a/b") << QByteArray("c?x=1") << QByteArray("/move/a/c?x=1");
    // A Location without a fragment takes over the one of the address before it; the next row has
    // its own, which replaces it.
    QTest::newRow("fragment carried") << QByteArray("/move/a#top") << QByteArray("/to") << QByteArray("/to#top");
    QTest::newRow("own fragment wins") << QByteArray("/move/a#top") << QByteArray("/to#end") << QByteArray("/to#end");
    // A Location of blanks counts as none, so the 302 is returned as the answer and the address
    // does not change.
    QTest::newRow("blank location is final") << QByteArray("/move/a") << QByteArray("  ") << QByteArray("/move/a");
}

void TestRestRequest::redirectionAddress()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, final);

    // Fragments are not sent to a server, so the reply is registered for the part before "#":
    // "/move/a#top" becomes "/move/a".
    m_server->on(QByteArray(start).split('#').first(), LoopbackServer::redirect(302, location));
    m_server->on("/move/a/c", LoopbackServer::text("c"));
    m_server->on("/to", LoopbackServer::text("to"));
    // The transport is used directly here because its answer gives the address of the last hop and
    // the HTTP version.
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = m_server->baseUrl().toUtf8() + start;
    const HttpAnswer answer = transport.get(exchange);
    QCOMPARE(answer.url, m_server->baseUrl().toUtf8() + final);
    QCOMPARE(answer.httpVersion, QByteArray("HTTP/1.1"));
}

void TestRestRequest::redirectionFromFragment_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QList<QByteArray>>("targets"); // what the server got, hop by hop
    QTest::addColumn<QByteArray>("final");          // path, query and fragment of the last hop's address

    const QByteArray start = "/dir/start";
    // Taking the last "/" of the whole address would cut inside "x/y" and resolve "other" against
    // "/dir/start#x/". The directory has to come from the path alone.
    QTest::newRow("relative path") << QByteArray("other") << QList<QByteArray>{start, "/dir/other"}
                                   << QByteArray("/dir/other#x/y");
    QTest::newRow("relative path with a fragment")
        << QByteArray("other#z") << QList<QByteArray>{start, "/dir/other"} << QByteArray("/dir/other#z");
    // A Location of just a fragment still counts as a redirection: the same target is requested a
    // second time.
    QTest::newRow("only a fragment") << QByteArray("#new") << QList<QByteArray>{start, start}
                                     << QByteArray("/dir/start#new");
    // An empty fragment is still a fragment: it displaces "x/y", and no "#" remains at the end.
    QTest::newRow("an empty fragment") << QByteArray("#") << QList<QByteArray>{start, start}
                                       << QByteArray("/dir/start");
    // A lone query keeps the full path, last segment included, and the old fragment.
    QTest::newRow("only a query") << QByteArray("?q=1") << QList<QByteArray>{start, start + "?q=1"}
                                  << QByteArray("/dir/start?q=1#x/y");
}

// The current address "/dir/start#x/y" has a "/" in its fragment, which is no part of its path.
void TestRestRequest::redirectionFromFragment()
{
    QFETCH(QByteArray, location);
    QFETCH(QList<QByteArray>, targets);
    QFETCH(QByteArray, final);

    // Shared and not captured by reference, because the server keeps the handler after this method
    // has returned.
    auto hops = std::make_shared<int>(0);
    // Only the first request is redirected. Rows that lead back to "/dir/start" would otherwise go
    // round until the limit of redirections.
    m_server->on("/dir/start", [hops, location](const RecordedRequest&) {
        return ++*hops == 1 ? LoopbackServer::redirect(302, location) : LoopbackServer::text("again");
    });
    m_server->on("/dir/other", LoopbackServer::text("other"));
    RequestSet set(url("/dir/start#x/y"));
    const Failure failure = failureOf([&] { set.request.Execute(); });
    QCOMPARE(failure.message, QString());

    QList<QByteArray> sent;
    for (const RecordedRequest& request : m_server->requests())
        sent.append(request.target);
    QCOMPARE(sent, targets);

    // A second run on a bare transport reads the address of the last hop with its fragment, which
    // the server cannot see. The counter goes back to 0 first, so that the redirection happens
    // again.
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = url("/dir/start#x/y").toUtf8();
    *hops = 0;
    QCOMPARE(transport.get(exchange).url, m_server->baseUrl().toUtf8() + final);
}

void TestRestRequest::pathSentAsWritten_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QByteArray>("target");

    // libcurl by default resolves "." and ".." segments before sending. The expected targets keep
    // them, so that the address on record and the one requested are the same.
    const QByteArray path = "/api/v2/egr/getShortInfoByRegName/";
    QTest::newRow("one level up") << QStringLiteral("../x") << path + "../x";
    QTest::newRow("up past the root") << QStringLiteral("../../../../etc") << path + "../../../../etc";
    QTest::newRow("single dots") << QStringLiteral("./a/./b/.") << path + "./a/./b/.";
    QTest::newRow("dots and a query") << QStringLiteral("a/../b?x=..") << path + "a/../b?x=..";
}

// The server gets the very path that the response records as the address.
void TestRestRequest::pathSentAsWritten()
{
    QFETCH(QString, resource);
    QFETCH(QByteArray, target);

    // The final slash is dropped on assignment and put back in front of the resource, so the
    // target has one slash there and not two.
    RequestSet set(url("/api/v2/egr/getShortInfoByRegName/"));
    set.request.setResource(resource);
    set.request.Execute();
    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().target, target);
    QCOMPARE(set.response.FullRequestURI(), m_server->baseUrl() + QString::fromUtf8(target));
}

void TestRestRequest::cookiesStayWithinOneRequest()
{
    RequestSet set(url("/cookie/start"));
    set.request.Execute();
    QCOMPARE(set.response.Content(), QStringLiteral("end"));
    QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests[0].hasHeader("Cookie"));
    // Only name and value go back to the server; the Path attribute stays behind.
    QCOMPARE(requests[1].header("Cookie"), QByteArray("session=abc"));

    // The next request of the same set, without a reset between, starts without cookies.
    m_server->clearRequests();
    // Same host, and a path the cookie would match. The missing header below therefore means that
    // the cookie is gone, not that it did not apply.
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
    // Empty when the body must be readable; otherwise the text of the inner error, and content is
    // not looked at.
    QTest::addColumn<QString>("nestedError");

    const QString hello = QStringLiteral("Привет");
    const QByteArray utf8 = hello.toUtf8();
    // The same word in windows-1251, with one byte per letter where UTF-8 takes two. Read with the
    // wrong charset, it would not compare equal to hello.
    const QByteArray cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

    QTest::newRow("no charset is utf-8") << 200 << QByteArray("text/xml") << QByteArray() << utf8 << false << hello
                                         << QString();
    QTest::newRow("no content type") << 200 << QByteArray() << QByteArray() << utf8 << false << hello << QString();
    QTest::newRow("windows-1251") << 200 << QByteArray("text/xml; charset=windows-1251") << QByteArray() << cp1251
                                  << false << hello << QString();
    QTest::newRow("quoted charset, any case")
        << 200 << QByteArray("text/plain;Charset=\"UTF-8\"") << QByteArray() << utf8 << false << hello << QString();
    // 2000 times 12 bytes make 24000 bytes, enough for several chunks. A chunk may end inside a
    // two-byte letter, which must not damage the text.
    QTest::newRow("chunked") << 200 << QByteArray("text/plain; charset=utf-8") << QByteArray() << utf8.repeated(2000)
                             << true << hello.repeated(2000) << QString();
    QTest::newRow("gzip") << 200 << QByteArray("application/json; charset=utf-8") << QByteArray("gzip")
                          << gzipped("[\"" + utf8 + "\"]") << false << QStringLiteral("[\"Привет\"]") << QString();
    // Not an error: Execute succeeds and the text is simply empty.
    QTest::newRow("binary type gives no text")
        << 200 << QByteArray("image/png") << QByteArray() << utf8 << false << QString() << QString();
    // With a 404 the binary type does not hold back the text, so a message from the server can
    // still be read.
    QTest::newRow("protocol error decoded anyway")
        << 404 << QByteArray("application/octet-stream") << QByteArray() << utf8 << false << hello << QString();
    QTest::newRow("protocol error in windows-1251") << 404 << QByteArray("text/html; charset=windows-1251")
                                                    << QByteArray() << cp1251 << false << hello << QString();
    QTest::newRow("unknown charset") << 200 << QByteArray("text/plain; charset=x-no-such-charset") << QByteArray()
                                     << utf8 << false << QString() << QStringLiteral("Invalid encoding name");
    // A charset that is given but empty is an error and is not treated like a missing one, which
    // means UTF-8.
    QTest::newRow("empty charset") << 200 << QByteArray("text/plain; charset=") << QByteArray() << utf8 << false
                                   << QString() << QStringLiteral("Invalid encoding name");
    QTest::newRow("broken gzip") << 200 << QByteArray("text/plain") << QByteArray("gzip") << QByteArray("not gzip")
                                 << false << QString() << QStringLiteral("Error decompressing data");
    // The gzip format allows several members in a row; their contents are joined. Stopping after
    // the first would lose "World" without an error.
    QTest::newRow("gzip in two members") << 200 << QByteArray("text/plain") << QByteArray("gzip")
                                         << gzipped("Hello ") + gzipped("World") << false
                                         << QStringLiteral("Hello World") << QString();
    // 1 + 0 + 3000 repetitions give the 3001 expected. The empty member in the middle must not be
    // taken for the end of the data.
    QTest::newRow("gzip in three members, chunked")
        << 200 << QByteArray("text/plain; charset=utf-8") << QByteArray("gzip")
        << gzipped(utf8) + gzipped(QByteArray()) + gzipped(utf8.repeated(3000)) << true << hello.repeated(3001)
        << QString();
    // Bytes left over after a complete member make the whole body fail; the "Hello " already
    // unpacked is not handed out.
    QTest::newRow("gzip member, then bytes that are none")
        << 200 << QByteArray("text/plain") << QByteArray("gzip") << gzipped("Hello ") + "World" << false << QString()
        << QStringLiteral("Error decompressing data");
    // Padding with zeros is refused as well, although some gzip tools skip it.
    QTest::newRow("gzip member, then zeros")
        << 200 << QByteArray("text/plain") << QByteArray("gzip") << gzipped("Hello ") + QByteArray(8, '\0') << false
        << QString() << QStringLiteral("Error decompressing data");
    // Header and trailer of a gzip member alone take 18 bytes, so 12 bytes cannot be a complete
    // one.
    QTest::newRow("gzip member, then a cut one")
        << 200 << QByteArray("text/plain") << QByteArray("gzip") << gzipped("Hello ") + gzipped("World").left(12)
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
    // Enough for the rows above, which use 200 and 404 only.
    reply.reason = status == 200 ? "OK" : "Not Found";
    // An empty column means that the header is left out, not that it is sent empty.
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
    QVERIFY(failure.code.has_value());
    // The rows expect just two kinds of inner error, so whatever is not the encoding name is the
    // decompression.
    QCOMPARE(failure.code, nestedError == QStringLiteral("Invalid encoding name")
                               ? TransportError::Code::InvalidEncodingName
                               : TransportError::Code::DecompressingData);
    // The server did answer with 200, but a body that cannot be turned into text discards the
    // whole answer, status included.
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.afterExecuteCount, 0);
}

void TestRestRequest::jsonValue_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("compact");

    // Blanks around an array are accepted, and the members keep the order they were sent in: "b"
    // stays before "a".
    QTest::newRow("array with blanks after")
        << QByteArray(" [1, {\"b\":2, \"a\":1}] \r\n") << true << QStringLiteral("[1,{\"b\":2,\"a\":1}]");
    QTest::newRow("number") << QByteArray("2") << true << QStringLiteral("2");
    // Unlike after an array, a blank after a bare number makes the text invalid.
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
    // Text that is no JSON shows up as a null pointer only; Execute has returned normally before.
    QCOMPARE(value != nullptr, hasValue);
    if (value != nullptr)
        QCOMPARE(Json::compact(*value), compact);
    // Compares the pointers, not the contents: a second call must give the very same object, or
    // null again.
    QCOMPARE(set.response.JSONValue(), value); // parsed once, kept
}

void TestRestRequest::transportFailures_data()
{
    using Code = TransportError::Code;
    QTest::addColumn<QString>("address");
    QTest::addColumn<TransportError::Code>("code");
    QTest::addColumn<int>("number"); // libcurl's
    QTest::addColumn<QString>("prefix");

    // Registers the reply while the rows are being built. It outlives init, which clears only the
    // recorded requests.
    const auto add = [this](const char* tag, const char* path, const LoopbackServer::Reply& reply, Code code,
                            int number, const char* prefix) {
        m_server->on(path, reply);
        QTest::newRow(tag) << url(path) << code << number << QString::fromLatin1(prefix);
    };
    // The code tells the stage that failed and the number tells what libcurl reported. Number 28,
    // a time-out, appears below under two codes, depending on whether an answer had begun.
    QTest::newRow("connection refused") << refusingBaseUrl() + QStringLiteral("/x") << Code::SendingData << 7
                                        << QStringLiteral("Error sending data");

    LoopbackServer::Reply reply;
    // Not a single byte comes back, so the read time-out ends the wait.
    reply.stallAfterBytes = 0;
    add("never answers", "/silent", reply, Code::ReceivingData, 28, "Error receiving data");

    // Back to the defaults, so that a setting of the row before does not slip into this one.
    reply = {};
    reply.closeWithoutAnswer = true;
    add("closes without answer", "/hangup", reply, Code::ReceivingData, 52, "Error receiving data");

    reply = {};
    // 100 bytes are announced but 9 follow before the connection ends.
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\nonly part";
    add("body cut off", "/cut", reply, Code::ReadingData, 18, "Error reading data");

    reply = LoopbackServer::text(QByteArray(1000, 'x'));
    // The answer starts normally and then stops with the connection open, so this is a time-out
    // while the body is read and not a cut connection.
    reply.stallAfterBytes = 200;
    add("body stalls", "/stall", reply, Code::ReadingData, 28, "Error reading data");

    reply = {};
    // The blank line that ends the headers is missing, so the body is never reached.
    reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    add("headers cut off", "/headers", reply, Code::QueryingHeaders, 8, "Error querying headers");

    reply = {};
    reply.raw = "garbage\r\n\r\n";
    add("no status line", "/garbage", reply, Code::QueryingHeaders, 1, "Error querying headers");

    // Redirections are followed to http addresses, not to ftp. The first request was answered;
    // opening the next one is what fails.
    add("redirection to another scheme", "/tls", LoopbackServer::redirect(302, "ftp://127.0.0.1/"),
        Code::OpeningRequest, 1, "Error opening request");
}

void TestRestRequest::transportFailures()
{
    QFETCH(QString, address);
    QFETCH(TransportError::Code, code);
    QFETCH(int, number);
    QFETCH(QString, prefix);

    RequestSet set(address);
    // Short enough for the two rows that wait for a time-out. The limit of 5000 below shows that
    // this value is used and not the default of 30000.
    set.client.ReadTimeout = 500;
    set.request.OnHTTPProtocolError = [&set] { ++set.protocolErrorCount; };
    QElapsedTimer timer;
    timer.start();
    const Failure failure = failureOf([&] { set.request.Execute(); });
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    QVERIFY2(failure.code.has_value(), qPrintable(failure.message));
    QCOMPARE(failure.code, code);
    QCOMPARE(failure.number, number);
    // For the refused connection this gives "Error sending data: (7) " and libcurl's own text; the
    // outer message below puts its prefix before that.
    QCOMPARE(failure.nested, QStringLiteral("%1: (%2) %3").arg(prefix).arg(number).arg(curlText(number)));
    QCOMPARE(failure.message, QStringLiteral("REST request failed: ") + failure.nested);
    QCOMPARE(set.afterExecuteCount, 0);
    // The protocol-error event is for answers with an error status; a failed transport does not
    // reach it even with a handler set.
    QCOMPARE(set.protocolErrorCount, 0);
    QCOMPARE(set.response.StatusCode(), 0);
    QCOMPARE(set.response.Content(), QString());
}

// A server whose queue of connections is full never answers a new one. Connecting has a time-out of
// its own, apart from the one of name resolution.
void TestRestRequest::connectTimeoutOfItsOwn()
{
    QTcpServer full;
    full.setListenBacklogSize(0);
    QVERIFY(full.listen(QHostAddress::LocalHost));
    // Keeps Qt from accepting connections, so that a connection stays in the queue of the system.
    full.pauseAccepting();
    QTcpSocket filler;
    // Takes the place in the queue. The socket has to live until the transport gives up, or the
    // place would become free.
    filler.connectToHost(QHostAddress::LocalHost, full.serverPort());
    QVERIFY(filler.waitForConnected(2000));

    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = QStringLiteral("http://127.0.0.1:%1/x").arg(full.serverPort()).toUtf8();
    // Far above the limit of 5000 below, so a connection that was timed by this value would fail
    // the test.
    exchange.timeouts.resolveMs = 20000;
    exchange.timeouts.connectMs = 300;
    QElapsedTimer timer;
    timer.start();
    const Failure failure = failureOf([&] { transport.get(exchange); });
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(failure.code.has_value(), qPrintable(failure.message));
    // A time-out while connecting counts as a failure to send, while the same number 28 after the
    // request went out counts as receiving or reading.
    QCOMPARE(failure.code, TransportError::Code::SendingData);
    QCOMPARE(failure.number, 28);
    // No "REST request failed: " in front, since that prefix comes from RestRequest, which is not
    // involved here.
    QCOMPARE(failure.message, QStringLiteral("Error sending data: (28) ") + curlText(28));
}

void TestRestRequest::invalidAddressNotWrapped()
{
    RestClient client;
    RestResponse response;
    RestRequest request(&client, &response, true);
    // With no base address assigned, the address is built from "/abc" alone and is refused before
    // anything is sent.
    request.setResource(QStringLiteral("abc"));
    const Failure failure = failureOf([&] { request.Execute(); });
    QCOMPARE(failure.message, QStringLiteral("Invalid URL: \"/abc\""));
    QCOMPARE(failure.nested, QString());
    QVERIFY(m_server->requests().isEmpty());
}

void TestRestRequest::waitReportedAndNoSecondExecute()
{
    LoopbackServer::Reply slow = LoopbackServer::text("slow");
    // Longer than the 100 of the timer below, so the timer fires while the answer is still
    // outstanding.
    slow.delayBeforeMs = 400;
    m_server->on("/slow", slow);
    RequestSet set(url("/slow"));
    QList<bool> waits;
    set.request.OnWait = [&waits](bool waiting) { waits.append(waiting); };

    // A timer still runs while Execute waits; the user's input does not.
    QList<bool> wasWaitingMeanwhile;
    Failure second;
    // The captured locals are still alive when this runs, because it happens inside the Execute
    // call below. failureOf also keeps the expected error from leaving a function called by the
    // event loop.
    QTimer::singleShot(100, [&] {
        wasWaitingMeanwhile = waits;
        second = failureOf([&] { set.request.Execute(); });
    });
    set.request.Execute();

    // At that moment the start of the wait had been reported, but not its end.
    QCOMPARE(wasWaitingMeanwhile, QList<bool>{true});
    // One pair for the whole test: the refused second call reports no wait of its own and does not
    // end the first one early.
    QCOMPARE(waits, (QList<bool>{true, false}));
    QCOMPARE(second.message, QStringLiteral("REST request failed: The request is running already"));
    QCOMPARE(second.nested, QStringLiteral("The request is running already"));
    // The refused call leaves the running request and its response untouched.
    QCOMPARE(set.response.Content(), QStringLiteral("slow"));
    QCOMPARE(m_server->requests().size(), 1);
}

void TestRestRequest::resetEmptiesResponseAndReplacesTransport()
{
    RequestSet set(url("/text"));
    set.request.Execute();
    QCOMPARE(set.response.StatusCode(), 200);
    // Creates one parameter, so that the reset has something to remove.
    set.request.setResource(QStringLiteral("{x}"));
    QCOMPARE(set.request.Params().size(), 1);

    // Kept for comparing addresses only; after the reset it must not be dereferenced.
    const HttpTransport* before = &set.client.transport();
    set.client.ResetToDefaults();
    set.request.ResetToDefaults();
    QVERIFY(&set.client.transport() != before);
    QCOMPARE(set.client.BaseURL(), QString());
    QCOMPARE(set.request.Resource(), QString());
    QVERIFY(set.request.Params().isEmpty());
    QCOMPARE(set.request.Accept.toUtf8(), DefaultAccept);
    QCOMPARE(set.request.AcceptEncoding, QString());
    // The response is emptied by the two resets above, without a call of its own.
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
