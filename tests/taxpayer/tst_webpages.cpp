#include "app/TabbedTemplate.h"
#include "platform/Edit.h"
#include "platform/WebBrowser.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace
{
const QByteArray recordWithNumber = "<ROWSET><ROW><VUNP>190000017</VUNP><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";
const QByteArray recordWithoutNumber = "<ROWSET><ROW><VNAIMK>ООО &quot;Тест&quot;</VNAIMK></ROW></ROWSET>";

bool debtorTabVisible(const TTabbedForm& window)
{
    return window.TabControl2->isTabVisible(window.TabControl2->indexOf(window.TI4));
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
    void failedLookupChangesNothing();
    void emptyNumber();
    void extractPageLoadsFromTheServer();

private:
    void lookUp(const QString& number);

    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<TTabbedForm> m_window;
    std::unique_ptr<ErrorBoxCatcher> m_boxes;
    QByteArray m_answer = recordWithNumber;
};

void WebPagesTest::init()
{
    m_answer = recordWithNumber;
    m_server = std::make_unique<LoopbackServer>();
    m_server->on("/grp/getData", [this](const RecordedRequest& request) {
        if (request.query() == "unp=404404404")
            return LoopbackServer::status(404, "Not Found");
        return LoopbackServer::text(m_answer, "text/xml; charset=utf-8");
    });
    m_server->on("/egrn/QR.jsp", LoopbackServer::text("<html><head><title>Выписка</title></head><body>"
                                                      "<h1>Краткая выписка из ЕГР</h1></body></html>",
                                                      "text/html; charset=utf-8"));
    m_window = std::make_unique<TTabbedForm>(loopbackSettings(*m_server));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_boxes = std::make_unique<ErrorBoxCatcher>(m_window.get());
}

void WebPagesTest::cleanup()
{
    m_boxes.reset();
    m_window.reset();
    m_server.reset();
}

void WebPagesTest::lookUp(const QString& number)
{
    m_window->Edit1->setText(number);
    m_window->EditButton1->setEnabled(true);
    QTest::mouseClick(m_window->EditButton1, Qt::LeftButton);
}

void WebPagesTest::startState()
{
    QCOMPARE(m_window->TabControl2->count(), 3);
    QCOMPARE(m_window->TabControl2->tabText(0), QStringLiteral("ЕГР-краткая"));
    QCOMPARE(m_window->TabControl2->tabText(1), QStringLiteral("Налоговая"));
    QCOMPARE(m_window->TabControl2->tabText(2), QStringLiteral("Долги"));
    QCOMPARE(m_window->TabControl2->currentWidget(), m_window->TI1);
    QVERIFY(debtorTabVisible(*m_window));
    QCOMPARE(m_window->WebBrowser1->URL(), QStringLiteral("qrc:/mj/disclaimer.html"));
    QVERIFY(m_window->WebBrowser3->URL().isEmpty());

    // The shipped notice page loads.
    QWebEngineView* view = m_window->WebBrowser1->view();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == QStringLiteral("Вектрис Беларусь"), 20000);
}

void WebPagesTest::lookupPointsBothViewsAtTheNumber()
{
    m_window->TabControl2->setCurrentWidget(m_window->TI3);
    lookUp(QStringLiteral("190000017"));
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(m_window->WebBrowser1->URL(), m_server->baseUrl() + "/egrn/QR.jsp?N=190000017");
    QCOMPARE(m_window->WebBrowser3->URL(), m_server->baseUrl() + "/debtor/#!ul;unp=190000017");
    QCOMPARE(m_window->TabControl2->currentWidget(), m_window->TI3);
    QVERIFY(debtorTabVisible(*m_window));
}

void WebPagesTest::answerWithoutNumberHidesDebtorTabForGood()
{
    m_answer = recordWithoutNumber;
    lookUp(QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(*m_window));
    QCOMPARE(m_window->WebBrowser1->URL(), m_server->baseUrl() + "/egrn/QR.jsp?N=190000017");

    m_answer = recordWithNumber;
    lookUp(QStringLiteral("190000025"));
    QCOMPARE(m_window->VUNP->text(), QStringLiteral("190000017"));
    QVERIFY(!debtorTabVisible(*m_window));
    QCOMPARE(m_window->WebBrowser3->URL(), m_server->baseUrl() + "/debtor/#!ul;unp=190000025");

    m_answer = "<VUNP>VUNP</VUNP>";
    lookUp(QStringLiteral("190000033"));
    QVERIFY(!debtorTabVisible(*m_window));
    QVERIFY(m_boxes->boxes().isEmpty());
}

void WebPagesTest::failedLookupChangesNothing()
{
    lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_window->WebBrowser1->URL(), QStringLiteral("qrc:/mj/disclaimer.html"));
    QVERIFY(m_window->WebBrowser3->URL().isEmpty());
    QVERIFY(debtorTabVisible(*m_window));

    lookUp(QStringLiteral("190000017"));
    lookUp(QStringLiteral("404404404"));
    QTRY_COMPARE(m_boxes->boxes().size(), 2);
    QCOMPARE(m_window->WebBrowser1->URL(), m_server->baseUrl() + "/egrn/QR.jsp?N=190000017");
    QCOMPARE(m_window->WebBrowser3->URL(), m_server->baseUrl() + "/debtor/#!ul;unp=190000017");
    QVERIFY(debtorTabVisible(*m_window));
}

void WebPagesTest::emptyNumber()
{
    lookUp(QString());
    QVERIFY(m_window->WebBrowser1->URL().endsWith(QStringLiteral("/egrn/QR.jsp?N=")));
    QVERIFY(m_window->WebBrowser3->URL().endsWith(QStringLiteral("/debtor/#!ul;unp=")));
}

void WebPagesTest::extractPageLoadsFromTheServer()
{
    lookUp(QStringLiteral("190000017"));
    QWebEngineView* view = m_window->WebBrowser1->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->title() == QStringLiteral("Выписка"), 20000);
    QCOMPARE(view->url().toString(), m_server->baseUrl() + "/egrn/QR.jsp?N=190000017");
    bool extractRequested = false;
    for (const RecordedRequest& request : m_server->requests())
        extractRequested |= request.target == "/egrn/QR.jsp?N=190000017";
    QVERIFY(extractRequested);
}

VECTRIS_TEST_MAIN(WebPagesTest)
#include "tst_webpages.moc"
