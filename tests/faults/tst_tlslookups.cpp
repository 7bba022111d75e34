// Number lookups and name searches over https through the window: complete and incomplete chains
// work, every certificate the transport must refuse ends in a clear error box with nothing shown as a
// result, and the web views refuse a certificate their engine does not trust.
#include "app/TabbedTemplate.h"
#include "platform/listview/ListView.h"
#include "platform/net/TlsTrust.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPki.h"
#include "tests/support/TlsLoopbackServer.h"
#include "tests/support/WindowReadings.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QWebEngineView>

#include <memory>

// Declared outside the namespaces, as the macro specialises a Qt template;
// refusedCertificates_data() and refusedCertificates() pass this enum through a QVariant and would
// not compile without it.
Q_DECLARE_METATYPE(TlsLoopbackServer::Versions)

namespace
{
// lookUp() types this number and recordXml() writes it into the answer, so the field shown can be
// compared with the number asked for.
const QByteArray number = "190000017";
// The last segment is the text search() types. The two must change together, or the search asks
// for a path the server has no answer for.
const QByteArray searchPath = "/api/v2/egr/getShortInfoByRegName/Romashka";

// A function rather than a constant because the number is spliced in. The &quot; entities must
// reach the window as plain quotes: lookupAndSearch() expects ООО "Ромашка".
QByteArray recordXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><ROW><VUNP>" + number
           + "</VUNP><VNAIMP>Общество с ограниченной ответственностью &quot;Ромашка&quot;</VNAIMP>"
             "<VNAIMK>ООО &quot;Ромашка&quot;</VNAIMK><VPADRES>г. Минск, ул. Примерная, д. 1</VPADRES>"
             "<DREG>2003-02-13</DREG><NMNS>104</NMNS><VMNS>Инспекция МНС по Советскому району</VMNS>"
             "<VKODS>Действующий</VKODS><DLIKV></DLIKV><VLIKV></VLIKV></ROW></ROWSET>";
}

// Two hits with different states, so lookupAndSearch() expects exactly two items in the list. The
// escaped quotes in the names are part of the JSON.
const QByteArray twoHits = "[{\"ngrn\": 190000017, \"vnaim\": \"ООО \\\"Ромашка\\\"\", "
                           "\"nsi00219\": {\"vnsostk\": \"Действующий\", \"nksost\": 1}},\n"
                           " {\"ngrn\": 190000025, \"vnaim\": \"ЧУП \\\"Ромашка-2\\\"\", "
                           "\"nsi00219\": {\"vnsostk\": \"Ликвидирован\", \"nksost\": 2}}]";
} // namespace

class TlsLookupsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void lookupAndSearch_data();
    void lookupAndSearch();
    void refusedCertificates_data();
    void refusedCertificates();
    void webViewRefusesUntrustedCertificate();

private:
    void serve(const QString& certificate, bool withIntermediate,
               TlsLoopbackServer::Versions versions = TlsLoopbackServer::Versions::Current);
    bool openWindow();
    void lookUp();
    void search();

    // The certificates are made with this server's base URL, so it lives as long as the test
    // object, while m_server is replaced for each row.
    LoopbackServer m_issuers;
    TestPki m_pki;
    // Server, window and catcher are declared in the order they are made, so destruction without
    // cleanup() would still take the catcher first and the server last.
    std::unique_ptr<TlsLoopbackServer> m_server;
    std::unique_ptr<TTabbedForm> m_window;
    std::unique_ptr<ErrorBoxCatcher> m_boxes;
};

// The issuers' server has to exist before the certificates, which are made with its address. If
// this step fails, Qt Test runs none of the test functions.
void TlsLookupsTest::initTestCase()
{
    QVERIFY2(m_pki.make(m_issuers.baseUrl()), qPrintable(m_pki.error()));
    m_issuers.on("/intermediate.der", LoopbackServer::text(m_pki.bytes("intermediate.der"), "application/pkix-cert"));
    // The media type is right and the request succeeds, so the "issuer answers garbage" row can
    // fail only because the bytes are no certificate.
    m_issuers.on("/garbage.der", LoopbackServer::text("not a certificate", "application/pkix-cert"));
}

// Runs before each data row, not only before each test function. The requests are cleared because
// m_issuers outlives the rows and lookupAndSearch() compares an exact count.
void TlsLookupsTest::init()
{
    TlsTrust::setTrustedRootsFile(m_pki.rootFile());
    m_issuers.clearRequests();
}

// Runs after each row, also when a check has returned early. The catcher holds the window it was
// given and the window talks to the server, so they go in the reverse of the order they were made.
void TlsLookupsTest::cleanup()
{
    m_boxes.reset();
    m_window.reset();
    m_server.reset();
}

void TlsLookupsTest::cleanupTestCase()
{
    TlsTrust::setTrustedRootsFile(QString());
}

// Starts the server for one row and must come before openWindow(), which reads its address. The
// same key goes with whichever certificate is named, so the rows differ in the certificate, the
// chain and the TLS versions alone.
void TlsLookupsTest::serve(const QString& certificate, bool withIntermediate, TlsLoopbackServer::Versions versions)
{
    // The server's own certificate comes first and its issuer after it, the order TLS asks for.
    // "server" with the intermediate gives server.pem, intermediate.pem; the root is not sent, so
    // the client must already hold it.
    QStringList chain{m_pki.file(certificate + ".pem")};
    if (withIntermediate)
        chain.append(m_pki.file(QStringLiteral("intermediate.pem")));
    m_server = std::make_unique<TlsLoopbackServer>(m_pki.serverKey(), chain, versions);
    m_server->on("/grp/getData", LoopbackServer::text(recordXml(), "text/xml; charset=utf-8"));
    m_server->on(searchPath, LoopbackServer::text(twoHits, "application/json; charset=utf-8"));
}

// Needs serve() first, as it dereferences m_server. Both base addresses lead to the one server, so
// the lookup and the search meet the same certificate. Returns false if the window is not exposed
// in time.
bool TlsLookupsTest::openWindow()
{
    Settings settings = Settings::defaults();
    settings.taxPortalBase = m_server->baseUrl();
    settings.stateRegisterBase = m_server->baseUrl();
    m_window = std::make_unique<TTabbedForm>(settings);
    m_window->show();
    m_boxes = std::make_unique<ErrorBoxCatcher>(m_window.get());
    return QTest::qWaitForWindowExposed(m_window.get());
}

void TlsLookupsTest::lookUp()
{
    m_window->lookupPage()->Edit1->setText(QString::fromLatin1(number));
    // A mouse click on a disabled button does nothing, so the button is enabled here and the
    // lookup does not depend on what setText() does to it.
    m_window->lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(m_window->lookupPage()->EditButton1, Qt::LeftButton);
}

void TlsLookupsTest::search()
{
    m_window->searchPage()->Edit2->setText(QStringLiteral("Romashka"));
    QTest::mouseClick(m_window->searchPage()->EditButton2, Qt::LeftButton);
}

void TlsLookupsTest::lookupAndSearch_data()
{
    QTest::addColumn<bool>("withIntermediate");
    QTest::newRow("complete chain") << true;
    QTest::newRow("chain without its intermediate") << false;
}

// The results are compared right after each click without waiting, so both operations must have
// finished by the time the click returns.
void TlsLookupsTest::lookupAndSearch()
{
    QFETCH(bool, withIntermediate);
    serve(QStringLiteral("server"), withIntermediate);
    QVERIFY(openWindow());

    search();
    QVERIFY2(m_boxes->boxes().isEmpty(), qPrintable(m_boxes->texts().join(" / ")));
    QCOMPARE(m_window->searchPage()->ListView1->itemCount(), 2);

    lookUp();
    QVERIFY2(m_boxes->boxes().isEmpty(), qPrintable(m_boxes->texts().join(" / ")));
    QCOMPARE(m_window->lookupPage()->VUNP->text(), QString::fromLatin1(number));
    QCOMPARE(m_window->lookupPage()->VNAIMK->text(), QStringLiteral("ООО \"Ромашка\""));

    // The intermediate came once, for the first request; the second found it known.
    QCOMPARE(m_issuers.requests().size(), withIntermediate ? 0 : 1);
    // One request for the search and one for the lookup: a request sent twice would fail here.
    QCOMPARE(m_server->requests().size(), 2);
}

// The two issuer rows send the certificate alone, so the transport has to go and fetch the
// intermediate. The other rows send the full chain, which leaves the fault they are named after as
// the only cause of the refusal.
void TlsLookupsTest::refusedCertificates_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("withIntermediate");
    QTest::addColumn<TlsLoopbackServer::Versions>("versions");
    QTest::addColumn<QString>("message");

    const auto current = TlsLoopbackServer::Versions::Current;
    QTest::newRow("issuer answers garbage")
        << "issuer-garbage" << false << current << "The server's certificate is not trusted: 127.0.0.1.";
    QTest::newRow("issuer server down") << "issuer-down" << false << current
                                        << "The server's certificate is not trusted: 127.0.0.1.";
    QTest::newRow("wrong host name") << "wrong-host" << true << current
                                     << "The server's certificate does not match the host name: 127.0.0.1.";
    QTest::newRow("expired") << "expired" << true << current << "The server's certificate has expired: 127.0.0.1.";
    QTest::newRow("only TLS 1.1") << "server" << true << TlsLoopbackServer::Versions::OnlyTls1_1
                                  << "The server does not accept TLS 1.2 or newer: 127.0.0.1.";
}

void TlsLookupsTest::refusedCertificates()
{
    QFETCH(QString, certificate);
    QFETCH(bool, withIntermediate);
    QFETCH(TlsLoopbackServer::Versions, versions);
    QFETCH(QString, message);
    serve(certificate, withIntermediate, versions);
    QVERIFY(openWindow());

    search();
    // The whole list of texts is compared, so a second box fails the row just as a missing or
    // different one does.
    QTRY_COMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_window->searchPage()->ListView1->itemCount(), 0);

    // The catcher keeps what it has caught; without this the list after the lookup would hold two
    // messages.
    m_boxes->clear();
    lookUp();
    QTRY_COMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(shownRecord(*m_window), dashes());
    // Neither the search nor the lookup got as far as an HTTP request: the connection was refused
    // before a name or number was sent.
    QVERIFY(m_server->requests().isEmpty());
    // The window is usable again: the button takes the next click.
    QVERIFY(m_window->lookupPage()->EditButton1->isEnabled());
}

void TlsLookupsTest::webViewRefusesUntrustedCertificate()
{
    // The test root is trusted by the transport only; the browser engine has its own store and must
    // show its error page instead of the extract.
    serve(QStringLiteral("server"), true);
    QVERIFY(openWindow());
    lookUp();
    QCOMPARE(m_window->lookupPage()->VUNP->text(), QString::fromLatin1(number));
    QWebEngineView* view = m_window->lookupPage()->WebBrowser1->view();
    QVERIFY(view != nullptr);
    // Counts only the loads that end from here on. The signal arrives while the wait below turns
    // the event loop, for up to 60 seconds instead of the macro's usual 5.
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 60000);
    // The signal's one argument tells whether the page loaded. False alone could also follow a
    // request that was answered badly, so the loop below checks that none for the extract arrived.
    QCOMPARE(finished.first().first().toBool(), false);
    for (const RecordedRequest& request : m_server->requests())
        QVERIFY2(!request.path().startsWith("/egrn/"), request.target.constData());
}

VECTRIS_TEST_MAIN(TlsLookupsTest)
#include "tst_tlslookups.moc"
