/*
 * Loads pages from a local server into the browser widget and follows the state it reports: not
 * loaded, loading, then loaded or failed. Beside the state the tests watch the HTTP status, the
 * time the load ended, the notice shown in place of a page and the engine's view, which comes and
 * goes with the page. Loading runs through the event loop, so results are polled, while what
 * setURL() and the drop methods change at once is compared directly after the call.
 */
#include "platform/widgets/WebBrowser.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace
{
// Generous, as the first load may include the start of the engine; a load that ends sooner doesn't
// wait it out.
constexpr int PageTimeoutMs = 30000;

// True for either outcome. Waiting for this and comparing the state afterwards makes a wrong
// outcome fail right away instead of at the timeout.
bool ended(const WebBrowser& browser)
{
    return browser.loadState() == WebBrowser::LoadState::Loaded || browser.loadState() == WebBrowser::LoadState::Failed;
}
} // namespace

class WebBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingLoadedAtFirst();
    void loads_data();
    void loads();
    void newLoadForgetsTheLastOne();
    void hiddenWindowWaitsForItsFirstPaint();
    void noticeStandsInForThePage_data();
    void noticeStandsInForThePage();
    void droppedPageGoesWithItsView();

private:
    // One server serves all tests of the object: its replies and its list of requests carry over
    // from test to test, so each test that needs a page registers it itself.
    LoopbackServer m_server;
};

// An address given to the constructor is only kept; the load needs Navigate() or setURL().
void WebBrowserTest::nothingLoadedAtFirst()
{
    WebBrowser browser(m_server.baseUrl() + QStringLiteral("/page"));
    QCOMPARE(browser.loadState(), WebBrowser::LoadState::NotLoaded);
    QVERIFY(browser.loadEndedAt().isNull());
    QCOMPARE(browser.httpStatus(), 0);
}

void WebBrowserTest::loads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<WebBrowser::LoadState>("state");
    QTest::addColumn<int>("status");
    QTest::newRow("page") << "/page" << WebBrowser::LoadState::Loaded << 200;
    // A fragment isn't sent to the server, so the reply registered for /page answers this address
    // too.
    QTest::newRow("page with a fragment") << "/page#!ul;unp=191000011" << WebBrowser::LoadState::Loaded << 200;
    // No reply is registered under this path, and the server answers 404.
    QTest::newRow("not found") << "/missing" << WebBrowser::LoadState::Failed << 404;
    QTest::newRow("server error") << "/broken" << WebBrowser::LoadState::Failed << 500;
    // The empty path tells loads() to use a port where nobody listens; without a response there is
    // no HTTP status, hence 0.
    QTest::newRow("no server") << "" << WebBrowser::LoadState::Failed << 0;
}

void WebBrowserTest::loads()
{
    QFETCH(QString, path);
    QFETCH(WebBrowser::LoadState, state);
    QFETCH(int, status);
    m_server.on("/page", LoopbackServer::text("<html><body>Страница</body></html>", "text/html; charset=utf-8"));
    m_server.on("/broken", LoopbackServer::status(500, "Internal Server Error", "<html><body>сбой</body></html>"));
    QString address = m_server.baseUrl() + path;
    if (path.isEmpty()) {
        // Listening makes the system pick a free port. The server is closed at the end of this
        // block, so by the time of the load the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/page").arg(closed.serverPort());
    }

    WebBrowser browser;
    browser.resize(300, 200);
    browser.show();
    // Attached before the address is set, so that it records the changes from the first one on.
    QSignalSpy changes(&browser, &WebBrowser::loadStateChanged);
    const QDateTime before = QDateTime::currentDateTime();
    browser.setURL(address);
    QCOMPARE(browser.loadState(), WebBrowser::LoadState::Loading);
    QTRY_VERIFY_WITH_TIMEOUT(ended(browser), PageTimeoutMs);
    QCOMPARE(browser.loadState(), state);
    QCOMPARE(browser.httpStatus(), status);
    QVERIFY(browser.loadEndedAt() >= before && browser.loadEndedAt() <= QDateTime::currentDateTime());
    // The last signal must carry the final state, so a listener that goes by the argument alone
    // ends up with the same state as loadState().
    QCOMPARE(changes.constLast().constFirst().value<WebBrowser::LoadState>(), state);
}

void WebBrowserTest::newLoadForgetsTheLastOne()
{
    m_server.on("/page", LoopbackServer::text("<html><body>Страница</body></html>", "text/html; charset=utf-8"));
    LoopbackServer::Reply slow = LoopbackServer::text("<html><body>Медленно</body></html>", "text/html");
    // Long enough to keep the second load under way during the checks, and well within the
    // timeout.
    slow.delayBeforeMs = 3000;
    m_server.on("/slow", slow);
    WebBrowser browser;
    browser.show();
    browser.setURL(m_server.baseUrl() + QStringLiteral("/page"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);

    browser.setURL(m_server.baseUrl() + QStringLiteral("/slow"));
    // The three checks run before the event loop does: the old time and status 200 must be gone as
    // soon as the new address is set, not when its reply arrives.
    QCOMPARE(browser.loadState(), WebBrowser::LoadState::Loading);
    QVERIFY(browser.loadEndedAt().isNull());
    QCOMPARE(browser.httpStatus(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(browser.loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QCOMPARE(browser.httpStatus(), 200);
}

// A page asked for before the window is shown is loaded once the window has been painted: the engine
// takes longer to start than the window takes to show.
void WebBrowserTest::hiddenWindowWaitsForItsFirstPaint()
{
    m_server.on("/page", LoopbackServer::text("<html><body>Страница</body></html>", "text/html; charset=utf-8"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* browser = new WebBrowser(m_server.baseUrl() + QStringLiteral("/page"));
    layout->addWidget(browser);
    // Earlier tests have left requests in the server's list, so only the difference counts.
    const qsizetype requestsBefore = m_server.requests().size();
    browser->Navigate();
    QCOMPARE(browser->loadState(), WebBrowser::LoadState::Loading);
    // Runs the event loop for a while, to give a load that starts too early the time to create a
    // view or send its request.
    QTest::qWait(300);
    QVERIFY(!browser->view());
    QCOMPARE(m_server.requests().size(), requestsBefore);

    // Showing the window is all that is done here; the load asked for above must go on by itself,
    // without a second Navigate().
    window.resize(300, 200);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QCOMPARE(browser->httpStatus(), 200);
}

// Only a page that has loaded is shown; until then, and for a page that did not load, a notice is.
void WebBrowserTest::noticeStandsInForThePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("notice"); // once the load has ended; empty: the page is shown
    QTest::newRow("page") << "/page"
                          << "";
    QTest::newRow("not found") << "/missing"
                               << "Страница не загружена";
}

void WebBrowserTest::noticeStandsInForThePage()
{
    QFETCH(QString, path);
    QFETCH(QString, notice);
    m_server.on("/page", LoopbackServer::text("<html><body>Страница</body></html>", "text/html; charset=utf-8"));
    WebBrowser browser;
    browser.resize(300, 200);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // Before any address is set there is nothing to announce, so the notice is empty though no
    // page is shown.
    QVERIFY(browser.notice().isEmpty());
    browser.setURL(m_server.baseUrl() + path);
    QCOMPARE(browser.notice(), QStringLiteral("Загрузка…"));
    QTRY_VERIFY_WITH_TIMEOUT(ended(browser), PageTimeoutMs);
    QCOMPARE(browser.notice(), notice);
    // The view exists after a failed load as well; it is hidden behind the notice, not removed.
    QVERIFY(browser.view());
    // Asks whether the view is hidden within the browser, whatever the state of the window around
    // it.
    QCOMPARE(browser.view()->isVisibleTo(&browser), notice.isEmpty());
}

// A dropped page takes the engine's view along; the next address loads anew, even one that differs only
// in its fragment, which a kept page would only move to.
void WebBrowserTest::droppedPageGoesWithItsView()
{
    m_server.on("/page", LoopbackServer::text("<html><body>Страница</body></html>", "text/html; charset=utf-8"));
    WebBrowser browser;
    browser.show();
    browser.setURL(m_server.baseUrl() + QStringLiteral("/page#!ul;unp=191000011"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    // Compared for inequality only, so the test doesn't depend on how the serial counts.
    const int serial = browser.pageSerial();

    browser.dropPageForNewAddress();
    QCOMPARE(browser.loadState(), WebBrowser::LoadState::NotLoaded);
    // The state is already NotLoaded, but the notice still promises a page, because this kind of
    // drop expects another address to follow.
    QCOMPARE(browser.notice(), QStringLiteral("Загрузка…"));
    QVERIFY(!browser.view());
    QVERIFY(browser.URL().isEmpty());
    QVERIFY(browser.loadEndedAt().isNull());
    QVERIFY(browser.pageSerial() != serial);
    // With the page already gone, a plain drop still changes the notice: no address is expected
    // any more.
    browser.dropPage();
    QCOMPARE(browser.notice(), QStringLiteral("Страница не загружена"));

    // Differs from the first address in the last digits of the fragment only. Reaching Loaded from
    // NotLoaded shows that the page was loaded again in a new view.
    browser.setURL(m_server.baseUrl() + QStringLiteral("/page#!ul;unp=191000028"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QVERIFY(browser.notice().isEmpty());
    QCOMPARE(browser.view()->url().fragment(), QStringLiteral("!ul;unp=191000028"));
}

VECTRIS_TEST_MAIN(WebBrowserTest)
#include "tst_webbrowser.moc"
