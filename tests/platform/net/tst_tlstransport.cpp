// The transport over TLS against loopback servers with a test PKI: chains complete and incomplete,
// issuers that cannot be had, certificates that must be refused, and redirections between http and
// https.
#include "platform/net/HttpTransport.h"
#include "platform/net/TlsTrust.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestPki.h"
#include "tests/support/TlsLoopbackServer.h"

#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(TlsLoopbackServer::Versions)

namespace
{
const QByteArray certificateType = "application/pkix-cert";

// What one request came to. When the transport throws, the answer keeps its initial values, among
// them the status code 0 that refusedServers() checks.
struct Outcome
{
    HttpAnswer answer;
    QString error; // the transport's message, empty when it answered
};

// Makes a new transport for the request, so what carries over from one call to the next is not
// held by the transport but by TlsTrust. Exceptions become text, which lets a test compare an
// expected failure like any other value.
Outcome get(const QString& url)
{
    Outcome outcome;
    HttpTransport transport;
    HttpExchange exchange;
    exchange.url = url.toUtf8();
    // Five seconds for connecting and for the answer keep a stuck handshake from holding up the
    // run.
    exchange.timeouts.connectMs = 5000;
    exchange.timeouts.responseMs = 5000;
    try {
        outcome.answer = transport.get(exchange);
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    return outcome;
}
} // namespace

class TlsTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fullChain();
    void localhostName();
    void missingIntermediateFetchedOnce();
    void twoMissingLinks();
    void refusedServers_data();
    void refusedServers();
    void systemStoreByDefault();
    void httpRedirectedToHttps();
    void httpsRedirectedToHttp();
    void otherSchemesStillRefused();

private:
    std::unique_ptr<TlsLoopbackServer>
    serve(const QString& certificate, bool withIntermediate,
          TlsLoopbackServer::Versions versions = TlsLoopbackServer::Versions::Current);
    QList<QByteArray> issuerPaths() const;

    // Serves the intermediates that the TLS servers leave out, and records who was asked for. It
    // lives as long as the test object because the certificates carry its address.
    LoopbackServer m_issuers;
    TestPki m_pki;
};

void TlsTransportTest::initTestCase()
{
    // The issuer server's address goes into the certificates as the place to fetch issuers from,
    // so it has to be known before they are made.
    QVERIFY2(m_pki.make(m_issuers.baseUrl()), qPrintable(m_pki.error()));
    for (const char* name : {"intermediate", "intermediate2", "intermediate3", "intermediate4", "not-ca", "rogue"})
        m_issuers.on("/" + QByteArray(name) + ".der",
                     LoopbackServer::text(m_pki.bytes(QString::fromLatin1(name) + ".der"), certificateType));
    // An ordinary answer whose body is no certificate, for the row where the issuer answers
    // garbage.
    m_issuers.on("/garbage.der", LoopbackServer::text("<html>no certificate here</html>", "text/html"));
}

// Qt calls this before each test and each data row. A row therefore cannot profit from an
// intermediate that another fetched, and the store chosen in systemStoreByDefault() does not reach
// the next test.
void TlsTransportTest::init()
{
    // Also forgets the intermediates an earlier test fetched.
    TlsTrust::setTrustedRootsFile(m_pki.rootFile());
    m_issuers.clearRequests();
}

void TlsTransportTest::cleanupTestCase()
{
    TlsTrust::setTrustedRootsFile(QString());
}

// Starts a server that presents the named certificate, followed by the intermediate if asked for;
// without it the client has to fetch the issuer itself. One key serves for the certificates used
// here. The caller owns the server and must keep it until the request is done.
std::unique_ptr<TlsLoopbackServer> TlsTransportTest::serve(const QString& certificate, bool withIntermediate,
                                                           TlsLoopbackServer::Versions versions)
{
    QStringList chain{m_pki.file(certificate + ".pem")};
    if (withIntermediate)
        chain.append(m_pki.file(QStringLiteral("intermediate.pem")));
    auto server = std::make_unique<TlsLoopbackServer>(m_pki.serverKey(), chain, versions);
    server->on("/hello", LoopbackServer::text("hello over TLS"));
    return server;
}

// Keeps the order of the requests, so that a test can check the way the chain was climbed and not
// just which issuers were asked for.
QList<QByteArray> TlsTransportTest::issuerPaths() const
{
    QList<QByteArray> paths;
    for (const RecordedRequest& request : m_issuers.requests())
        paths.append(request.path());
    return paths;
}

void TlsTransportTest::fullChain()
{
    const auto server = serve(QStringLiteral("server"), true);
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.statusCode, 200);
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
    QCOMPARE(server->requests().size(), 1);
    // With the intermediate sent along, nothing has to be fetched.
    QVERIFY(issuerPaths().isEmpty());
}

void TlsTransportTest::localhostName()
{
    const auto server = serve(QStringLiteral("server"), true);
    const Outcome outcome = get(QStringLiteral("https://localhost:%1/hello").arg(server->port()));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
}

void TlsTransportTest::missingIntermediateFetchedOnce()
{
    const auto server = serve(QStringLiteral("server"), false);
    // The count runs on across tests, so it is compared by its difference.
    const int fetchesBefore = TlsTrust::issuerFetchCount();
    Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
    QCOMPARE(issuerPaths(), QList<QByteArray>{"/intermediate.der"});
    // The request itself reaches the server once, although the issuer had to be fetched on the
    // way.
    QCOMPARE(server->requests().size(), 1);

    // A new transport, as after a reset: the intermediate is known for the rest of the run.
    outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
    QCOMPARE(issuerPaths().size(), 1);
    QCOMPARE(TlsTrust::issuerFetchCount(), fetchesBefore + 1);
    QCOMPARE(server->requests().size(), 2);
}

// The server sends its own certificate alone. That one leads to intermediate2, and intermediate2,
// once fetched, to intermediate, hence the order of the paths. The root is not fetched: it has to
// be trusted beforehand.
void TlsTransportTest::twoMissingLinks()
{
    const auto server = serve(QStringLiteral("deep"), false);
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
    QCOMPARE(issuerPaths(), (QList<QByteArray>{"/intermediate2.der", "/intermediate.der"}));
}

// Each row gives the server's certificate, the message expected and the issuers that may be asked
// for. Rows that test something other than the chain send the intermediate along, so that no
// missing link can be the cause of the refusal.
void TlsTransportTest::refusedServers_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("withIntermediate");
    QTest::addColumn<TlsLoopbackServer::Versions>("versions");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<QByteArray>>("fetched");

    const auto current = TlsLoopbackServer::Versions::Current;
    const QString untrusted = QStringLiteral("The server's certificate is not trusted: 127.0.0.1");
    // The issuer's address leads to no answer, and the issuer server of this test must see no
    // request either.
    QTest::newRow("issuer server down") << "issuer-down" << false << current << untrusted << QList<QByteArray>();
    QTest::newRow("issuer answers garbage")
        << "issuer-garbage" << false << current << untrusted << QList<QByteArray>{"/garbage.der"};
    QTest::newRow("issuer is not a CA") << "issuer-not-ca" << false << current << untrusted
                                        << QList<QByteArray>{"/not-ca.der"};
    // The issuer is fetched and is a certificate, but it leads to a root that is not among the
    // trusted ones. Being able to fetch an issuer does not make it trusted.
    QTest::newRow("issuer from an unknown root")
        << "issuer-rogue" << false << current << untrusted << QList<QByteArray>{"/rogue.der"};
    // Fetching stops after three issuers: 4, 3 and 2 are asked for, while intermediate.der, which
    // would complete the chain, is not. Two missing links, as in twoMissingLinks(), stay within
    // the limit.
    QTest::newRow("four missing links") << "too-deep" << false << current << untrusted
                                        << QList<QByteArray>{"/intermediate4.der", "/intermediate3.der",
                                                             "/intermediate2.der"};
    QTest::newRow("wrong host name") << "wrong-host" << true << current
                                     << QStringLiteral(
                                            "The server's certificate does not match the host name: 127.0.0.1")
                                     << QList<QByteArray>();
    QTest::newRow("expired") << "expired" << true << current
                             << QStringLiteral("The server's certificate has expired: 127.0.0.1")
                             << QList<QByteArray>();
    // The certificate and its chain are good here, so the protocol version alone is the cause.
    QTest::newRow("only TLS 1.1") << "server" << true << TlsLoopbackServer::Versions::OnlyTls1_1
                                  << QStringLiteral("The server does not accept TLS 1.2 or newer: 127.0.0.1")
                                  << QList<QByteArray>();
}

void TlsTransportTest::refusedServers()
{
    QFETCH(QString, certificate);
    QFETCH(bool, withIntermediate);
    QFETCH(TlsLoopbackServer::Versions, versions);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, fetched);

    const auto server = serve(certificate, withIntermediate, versions);
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, message);
    QCOMPARE(outcome.answer.statusCode, 0);
    // The refusal comes during the handshake, so no request, with its path and headers, has gone
    // out to a server that was not accepted.
    QVERIFY(server->requests().isEmpty());
    QCOMPARE(issuerPaths(), fetched);

    // Nothing was kept: the good issuer server is asked again next time.
    const auto good = serve(QStringLiteral("server"), false);
    QCOMPARE(get(good->baseUrl() + QStringLiteral("/hello")).error, QString());
    QCOMPARE(issuerPaths().count("/intermediate.der"), 1);
}

// An empty path means the system's store, which does not hold the test root. The chain is sent
// whole, so the unknown root is what the refusal rests on.
void TlsTransportTest::systemStoreByDefault()
{
    TlsTrust::setTrustedRootsFile(QString());
    const auto server = serve(QStringLiteral("server"), true);
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QStringLiteral("The server's certificate is not trusted: 127.0.0.1"));
    QVERIFY(server->requests().isEmpty());
}

void TlsTransportTest::httpRedirectedToHttps()
{
    // The intermediate is left out on purpose: fetching issuers must also work for a connection
    // that is reached through a redirection.
    const auto server = serve(QStringLiteral("server"), false);
    LoopbackServer plain;
    plain.on("/hello", LoopbackServer::redirect(301, server->baseUrl().toUtf8() + "/hello"));
    const Outcome outcome = get(plain.baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello over TLS"));
    // The answer carries the address it finally came from, not the one asked for.
    QCOMPARE(outcome.answer.url, server->baseUrl().toUtf8() + "/hello");
    QCOMPARE(issuerPaths(), QList<QByteArray>{"/intermediate.der"});
}

void TlsTransportTest::httpsRedirectedToHttp()
{
    // Followed, as a browser follows it: the answer comes over plain http.
    LoopbackServer plain;
    plain.on("/plain", LoopbackServer::text("hello in the clear"));
    const auto server = serve(QStringLiteral("server"), true);
    // Takes the place of the greeting that serve() set up for the same path.
    server->on("/hello", LoopbackServer::redirect(302, plain.baseUrl().toUtf8() + "/plain"));
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.answer.body, QByteArray("hello in the clear"));
    QCOMPARE(plain.requests().size(), 1);
}

void TlsTransportTest::otherSchemesStillRefused()
{
    const auto server = serve(QStringLiteral("server"), true);
    server->on("/hello", LoopbackServer::redirect(302, "ftp://127.0.0.1/file"));
    const Outcome outcome = get(server->baseUrl() + QStringLiteral("/hello"));
    // The redirection is not followed to ftp. 1 is libcurl's CURLE_UNSUPPORTED_PROTOCOL, and the
    // transport reports it as an error instead of handing back the 302.
    QCOMPARE(outcome.error, QStringLiteral("Error opening request: (1) Unsupported protocol"));
}

QTEST_GUILESS_MAIN(TlsTransportTest)
#include "tst_tlstransport.moc"
