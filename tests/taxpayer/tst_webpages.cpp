/*
 * Drives the taxpayer lookup window against a loopback HTTP server and checks its two web views:
 * the address each one gets, whether it shows a page or a notice, and when the "Долги" tab is
 * hidden. init() starts the fixture and registers the routes before each test; a test then changes
 * m_answer or replaces a route before it looks a number up. The record is in place when lookUp()
 * returns, but the pages load later in the web engine, so checks on loaded pages wait with a time
 * limit.
 */
#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowReadings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{
// The record holds a fixed number: a lookup of 190000025 is answered with 190000017 as well, which
// lets a test tell the number asked for from the number answered.
const QByteArray recordWithNumber =
    "<ROWSET><ROW><VUNP>190000017</VUNP><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";
const QByteArray recordWithoutNumber = "<ROWSET><ROW><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";
constexpr int PageTimeoutMs = 20000;

// The extract names the number it was asked for; the debtor page reads its number from the fragment once,
// when it loads, as a page that does not watch its fragment would.
LoopbackServer::Reply extractFor(const RecordedRequest& request, int delayMs)
{
    // The query is "N=190000017"; mid(2) cuts the two characters "N=" and leaves "190000017". This
    // depends on N being the first parameter of the address.
    LoopbackServer::Reply reply = LoopbackServer::text("<html><head><title>Выписка</title></head><body>"
                                                       "<p>Выписка по номеру "
                                                           + request.query().mid(2) + "</p></body></html>",
                                                       "text/html; charset=utf-8");
    reply.delayBeforeMs = delayMs;
    return reply;
}

LoopbackServer::Reply debtorPage(int delayMs)
{
    // A browser does not send the fragment to the server, so this reply cannot contain the number
    // and a script in the page has to put it there. For "#!ul;unp=190000017" the pattern captures
    // "190000017"; \d* also matches nothing, so an empty number still gives a sentence.
    LoopbackServer::Reply reply =
        LoopbackServer::text("<html><head><title>Долги</title></head><body><p id=\"debt\"></p><script>"
                             "document.getElementById('debt').textContent = 'Задолженность по номеру ' + "
                             "/unp=(\\d*)/.exec(location.hash)[1] + ' отсутствует';</script></body></html>",
                             "text/html; charset=utf-8");
    reply.delayBeforeMs = delayMs;
    return reply;
}

// The text of the page the view shows, once the engine hands it over.
QString pageText(WebBrowser* browser)
{
    if (!browser->view())
        return QString();
    QString text;
    bool read = false;
    browser->view()->page()->toPlainText([&](const QString& plain) {
        text = plain;
        read = true;
    });
    // toPlainText() returns at once and delivers the text through its callback; qWaitFor() runs
    // the event loop so that the callback can arrive.
    if (!QTest::qWaitFor([&] { return read; }, PageTimeoutMs))
        return QStringLiteral("(not read)");
    return text;
}

bool pageShown(WebBrowser* browser)
{
    // isVisibleTo() asks whether the view would be visible if the browser were, so it also works
    // for a browser on a tab that is not selected. isVisible() would be false there whatever the
    // state of the page.
    return browser->view() && browser->view()->isVisibleTo(browser);
}
} // namespace

class WebPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void lookupPointsBothViewsAtTheNumber();
    void answerWithoutNumberHidesDebtorTabForGood();
    void hidingTheSelectedDebtorTabKeepsTheSelection();
    void failedLookupKeepsTheTabs();
    void failedLookupDropsThePreviousPages();
    void slowLookupShowsNoOldPage();
    void emptyNumber();
    void extractPageLoadsFromTheServer();

private:
    WindowFixture m_fixture;
    // The body of the next /grp/getData answer. The route reads it when a request arrives, so a
    // test assigns it before lookUp() and need not register the route again. One test object runs
    // all the tests, which is why init() sets it back.
    QByteArray m_answer = recordWithNumber;
};

void WebPagesTest::init()
{
    m_answer = recordWithNumber;
    QVERIFY(m_fixture.start());
    m_fixture.server().on("/grp/getData", [this](const RecordedRequest& request) {
        // The one number this route refuses; the failure tests look it up to get an HTTP error in
        // place of a record.
        if (request.query() == "unp=404404404")
            return LoopbackServer::status(404, "Not Found");
        return LoopbackServer::text(m_answer, "text/xml; charset=utf-8");
    });
    // This extract names no number; tests that must tell one number's page from another's replace
    // the route with extractFor().
    m_fixture.server().on("/egrn/QR.jsp", LoopbackServer::text("<html><head><title>Выписка</title></head><body>"
                                                               "<h1>Краткая выписка из ЕГР</h1></body></html>",
                                                               "text/html; charset=utf-8"));
}

void WebPagesTest::cleanup()
{
    m_fixture.stop();
}

void WebPagesTest::startState()
{
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->count(), 3);
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->tabText(0), QStringLiteral("ЕГР-краткая"));
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->tabText(1), QStringLiteral("Налоговая"));
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->tabText(2), QStringLiteral("Долги"));
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->currentWidget(), m_fixture.window().lookupPage()->TI1);
    QVERIFY(debtorTabVisible(m_fixture.window()));
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(), QStringLiteral("qrc:/mj/disclaimer.html"));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser3->URL().isEmpty());

    // The shipped notice page loads, once the engine has started after the window's first paint.
    QTRY_VERIFY(m_fixture.window().lookupPage()->WebBrowser1->view());
    QWebEngineView* view = m_fixture.window().lookupPage()->WebBrowser1->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == QStringLiteral("Вектрис Беларусь"), 20000);
    // The title can arrive before the page has finished loading, so the load state gets a wait of
    // its own.
    QTRY_COMPARE(m_fixture.window().lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded);
    QVERIFY(pageShown(m_fixture.window().lookupPage()->WebBrowser1));
}

void WebPagesTest::lookupPointsBothViewsAtTheNumber()
{
    // TI3 is neither the tab selected at the start nor the debtor tab, so a lookup that moved the
    // selection to either would be noticed.
    m_fixture.window().lookupPage()->TabControl2->setCurrentWidget(m_fixture.window().lookupPage()->TI3);
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(),
             m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->URL(),
             m_fixture.server().baseUrl() + "/debtor/#!ul;unp=190000017");
    QCOMPARE(m_fixture.window().lookupPage()->TabControl2->currentWidget(), m_fixture.window().lookupPage()->TI3);
    QVERIFY(debtorTabVisible(m_fixture.window()));
}

// Hiding is one way: an answer without a number hides the tab, and a later answer with one does
// not bring it back in the same window.
void WebPagesTest::answerWithoutNumberHidesDebtorTabForGood()
{
    m_answer = recordWithoutNumber;
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(m_fixture.window()));
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(),
             m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");

    m_answer = recordWithNumber;
    m_fixture.lookUp(QStringLiteral("190000025"));
    // The label shows the number from the answer, 190000017, while the debtor address below
    // carries the one looked up, 190000025. The view is pointed at the new number even though its
    // tab is hidden.
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(m_fixture.window()));
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->URL(),
             m_fixture.server().baseUrl() + "/debtor/#!ul;unp=190000025");

    // Here VUNP is the root element, outside of ROWSET and ROW; such an answer neither brings the
    // tab back nor raises a message box.
    m_answer = "<VUNP>VUNP</VUNP>";
    m_fixture.lookUp(QStringLiteral("190000033"));
    QVERIFY(!debtorTabVisible(m_fixture.window()));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

// The tab bar would move the selection off a tab it hides; the page update changes no selection, so
// "Долги" stays selected with its page gone, and its header goes once another tab is chosen.
void WebPagesTest::hidingTheSelectedDebtorTabKeepsTheSelection()
{
    TTabbedForm& window = m_fixture.window();
    // The debtor tab has to be current for isVisible() below to say something about the page: a
    // widget on another tab is not visible in either case.
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI4);
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(window.lookupPage()->WebBrowser3->isVisible());

    m_answer = recordWithoutNumber;
    m_fixture.lookUp(QStringLiteral("190000025"));
    // TI4 is still current, so the view is invisible because it was hidden itself and not because
    // its tab was left.
    QCOMPARE(window.lookupPage()->TabControl2->currentWidget(), window.lookupPage()->TI4);
    QVERIFY(!window.lookupPage()->WebBrowser3->isVisible());
    QCOMPARE(window.lookupPage()->WebBrowser3->URL(), m_fixture.server().baseUrl() + "/debtor/#!ul;unp=190000025");
    m_fixture.lookUp(QStringLiteral("190000033"));
    QCOMPARE(window.lookupPage()->TabControl2->currentWidget(), window.lookupPage()->TI4);

    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    QCOMPARE(window.lookupPage()->TabControl2->currentWidget(), window.lookupPage()->TI3);
    QVERIFY(!debtorTabVisible(window));
    m_answer = recordWithNumber;
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(window));
    QCOMPARE(window.lookupPage()->TabControl2->currentWidget(), window.lookupPage()->TI3);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

// A failed lookup changes no tab; its pages read as not loaded, whatever was shown before.
void WebPagesTest::failedLookupKeepsTheTabs()
{
    NumberLookupPage* page = m_fixture.window().lookupPage();
    page->TabControl2->setCurrentWidget(page->TI4);
    m_fixture.lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 1);
    QCOMPARE(page->TabControl2->currentWidget(), page->TI4);
    QVERIFY(debtorTabVisible(m_fixture.window()));
    QVERIFY(page->WebBrowser3->isVisible());

    // The second round fails after a success, so both views have addresses to lose. The catcher
    // keeps earlier boxes, hence 2 and not 1.
    m_fixture.lookUp(QStringLiteral("190000017"));
    m_fixture.lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 2);
    QCOMPARE(page->TabControl2->currentWidget(), page->TI4);
    QVERIFY(debtorTabVisible(m_fixture.window()));
    for (WebBrowser* browser : {page->WebBrowser1, page->WebBrowser3}) {
        QVERIFY(browser->URL().isEmpty());
        QCOMPARE(browser->loadState(), WebBrowser::LoadState::NotLoaded);
        QCOMPARE(browser->notice(), QStringLiteral("Страница не загружена"));
    }
}

// A lookup that fails leaves no page of the number before on screen: the pages read as not loaded.
void WebPagesTest::failedLookupDropsThePreviousPages()
{
    NumberLookupPage* page = m_fixture.window().lookupPage();
    m_fixture.server().on("/egrn/QR.jsp", [](const RecordedRequest& request) { return extractFor(request, 0); });
    m_fixture.server().on("/debtor/", debtorPage(0));
    m_fixture.lookUp(QStringLiteral("190000017"));
    // Both pages must be loaded and name the number first; otherwise its absence after the failure
    // would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QVERIFY(pageText(page->WebBrowser1).contains(QStringLiteral("Выписка по номеру 190000017")));
    QVERIFY(pageText(page->WebBrowser3).contains(QStringLiteral("Задолженность по номеру 190000017 отсутствует")));

    m_fixture.lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 1);
    for (WebBrowser* browser : {page->WebBrowser1, page->WebBrowser3}) {
        QVERIFY(browser->loadState() != WebBrowser::LoadState::Loaded);
        QVERIFY(!pageShown(browser));
        QCOMPARE(browser->notice(), QStringLiteral("Страница не загружена"));
        // Clearing the page inside the engine takes time, so its text is read repeatedly until the
        // number is gone, while the state, the visibility and the notice have to be right at once.
        QTRY_VERIFY_WITH_TIMEOUT(!pageText(browser).contains(QStringLiteral("190000017")), PageTimeoutMs);
    }
    QCOMPARE(shownRecord(m_fixture.window()), dashes());
}

// While the record and then the pages of a new number are asked for, the pages of the number before are
// not shown: the views say that they load, then show the new number's pages.
void WebPagesTest::slowLookupShowsNoOldPage()
{
    NumberLookupPage* page = m_fixture.window().lookupPage();
    m_fixture.server().on("/egrn/QR.jsp", [](const RecordedRequest& request) { return extractFor(request, 0); });
    m_fixture.server().on("/debtor/", debtorPage(0));
    m_fixture.lookUp(QStringLiteral("190000017"));
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QVERIFY(pageShown(page->WebBrowser1));

    constexpr int delayMs = 1500;
    // delayMs is constexpr, which lets the lambdas use its value without capturing it.
    m_fixture.server().on("/grp/getData", [](const RecordedRequest&) {
        LoopbackServer::Reply reply =
            LoopbackServer::text("<ROWSET><ROW><VUNP>190000025</VUNP></ROW></ROWSET>", "text/xml; charset=utf-8");
        reply.delayBeforeMs = delayMs;
        return reply;
    });
    m_fixture.server().on("/egrn/QR.jsp", [](const RecordedRequest& request) { return extractFor(request, delayMs); });
    m_fixture.server().on("/debtor/", debtorPage(delayMs));
    // What the views show while the record is asked for, looked at from the request's own wait.
    QStringList seen;
    QTimer watcher;
    // A look every 50 ms during a wait of 1500 ms gives about 30 looks at two browsers each, so
    // about 60 entries in seen.
    watcher.setInterval(50);
    connect(&watcher, &QTimer::timeout, this, [&] {
        for (WebBrowser* browser : {page->WebBrowser1, page->WebBrowser3}) {
            if (pageShown(browser) || browser->loadState() == WebBrowser::LoadState::Loaded)
                seen << QStringLiteral("old page shown");
            else
                seen << browser->notice();
        }
    });
    watcher.start();
    // lookUp() runs an event loop while the record is on its way, so the watcher fires inside this
    // call.
    m_fixture.lookUp(QStringLiteral("190000025"));
    watcher.stop();
    // Without this check a watcher that did not fire would pass, because two empty lists compare
    // equal below.
    QVERIFY(seen.size() > 2);
    // The expected list repeats the loading notice once for each entry, so a single look that
    // found the old page fails the test.
    QCOMPARE(seen, QStringList(seen.size(), QStringLiteral("Загрузка…")));

    QCOMPARE(shownRecord(m_fixture.window()).constFirst(), QStringLiteral("190000025"));
    for (WebBrowser* browser : {page->WebBrowser1, page->WebBrowser3}) {
        // The record has arrived, but each page has a delay of 1500 ms of its own, so both are
        // still loading here.
        QCOMPARE(browser->loadState(), WebBrowser::LoadState::Loading);
        QVERIFY(!pageShown(browser));
        QCOMPARE(browser->notice(), QStringLiteral("Загрузка…"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(page->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded, PageTimeoutMs);
    for (WebBrowser* browser : {page->WebBrowser1, page->WebBrowser3}) {
        QVERIFY(pageShown(browser));
        QVERIFY(browser->notice().isEmpty());
    }
    QVERIFY(pageText(page->WebBrowser1).contains(QStringLiteral("Выписка по номеру 190000025")));
    QVERIFY(pageText(page->WebBrowser3).contains(QStringLiteral("Задолженность по номеру 190000025 отсутствует")));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

void WebPagesTest::emptyNumber()
{
    // An empty number is not refused: both addresses are built with nothing after the equals sign.
    m_fixture.lookUp(QString());
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser1->URL().endsWith(QStringLiteral("/egrn/QR.jsp?N=")));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser3->URL().endsWith(QStringLiteral("/debtor/#!ul;unp=")));
}

void WebPagesTest::extractPageLoadsFromTheServer()
{
    m_fixture.lookUp(QStringLiteral("190000017"));
    QWebEngineView* view = m_fixture.window().lookupPage()->WebBrowser1->view();
    // Checks the whole way and not just URL(): the title comes from the page served, url() from
    // the engine, and the request log from the server.
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == QStringLiteral("Выписка"), 20000);
    QCOMPARE(view->url().toString(), m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");
    bool extractRequested = false;
    for (const RecordedRequest& request : m_fixture.server().requests())
        extractRequested |= request.target == "/egrn/QR.jsp?N=190000017";
    QVERIFY(extractRequested);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output is included here, after
// the class, for the meta-object to be compiled.
VECTRIS_TEST_MAIN(WebPagesTest)
#include "tst_webpages.moc"
