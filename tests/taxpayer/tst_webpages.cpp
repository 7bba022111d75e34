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
#include <QWebEngineView>


namespace
{
const QByteArray recordWithNumber =
    "<ROWSET><ROW><VUNP>190000017</VUNP><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";
const QByteArray recordWithoutNumber = "<ROWSET><ROW><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";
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
    void failedLookupChangesNothing();
    void emptyNumber();
    void extractPageLoadsFromTheServer();

private:
    WindowFixture m_fixture;
    QByteArray m_answer = recordWithNumber;
};

void WebPagesTest::init()
{
    m_answer = recordWithNumber;
    QVERIFY(m_fixture.start());
    m_fixture.server().on("/grp/getData", [this](const RecordedRequest& request) {
        if (request.query() == "unp=404404404")
            return LoopbackServer::status(404, "Not Found");
        return LoopbackServer::text(m_answer, "text/xml; charset=utf-8");
    });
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
}

void WebPagesTest::lookupPointsBothViewsAtTheNumber()
{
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

void WebPagesTest::answerWithoutNumberHidesDebtorTabForGood()
{
    m_answer = recordWithoutNumber;
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(m_fixture.window()));
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(),
             m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");

    m_answer = recordWithNumber;
    m_fixture.lookUp(QStringLiteral("190000025"));
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(m_fixture.window()));
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->URL(),
             m_fixture.server().baseUrl() + "/debtor/#!ul;unp=190000025");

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
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI4);
    m_fixture.lookUp(QStringLiteral("190000017"));
    QVERIFY(window.lookupPage()->WebBrowser3->isVisible());

    m_answer = recordWithoutNumber;
    m_fixture.lookUp(QStringLiteral("190000025"));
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

void WebPagesTest::failedLookupChangesNothing()
{
    m_fixture.lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 1);
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(), QStringLiteral("qrc:/mj/disclaimer.html"));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser3->URL().isEmpty());
    QVERIFY(debtorTabVisible(m_fixture.window()));

    m_fixture.lookUp(QStringLiteral("190000017"));
    m_fixture.lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 2);
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->URL(),
             m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->URL(),
             m_fixture.server().baseUrl() + "/debtor/#!ul;unp=190000017");
    QVERIFY(debtorTabVisible(m_fixture.window()));
}

void WebPagesTest::emptyNumber()
{
    m_fixture.lookUp(QString());
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser1->URL().endsWith(QStringLiteral("/egrn/QR.jsp?N=")));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser3->URL().endsWith(QStringLiteral("/debtor/#!ul;unp=")));
}

void WebPagesTest::extractPageLoadsFromTheServer()
{
    m_fixture.lookUp(QStringLiteral("190000017"));
    QWebEngineView* view = m_fixture.window().lookupPage()->WebBrowser1->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == QStringLiteral("Выписка"), 20000);
    QCOMPARE(view->url().toString(), m_fixture.server().baseUrl() + "/egrn/QR.jsp?N=190000017");
    bool extractRequested = false;
    for (const RecordedRequest& request : m_fixture.server().requests())
        extractRequested |= request.target == "/egrn/QR.jsp?N=190000017";
    QVERIFY(extractRequested);
}

VECTRIS_TEST_MAIN(WebPagesTest)
#include "tst_webpages.moc"
