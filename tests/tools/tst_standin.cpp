/*
 * Checks the sample registers that stand in for the real services, from two sides. Raw GET
 * requests through get() compare status, content type and body, while lookups and searches in the
 * window show that the program can use the same answers. init() starts the fixture and then
 * installs the sample routes on its server, so both sides talk to one server. The tests for the
 * port, the delay and HTTPS build servers of their own. A lookup or search finishes within the
 * click that starts it, so its results are read right after, while web pages need a wait.
 */
#include "app/TabbedTemplate.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/listview/ListView.h"
#include "platform/net/TlsTrust.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "registers/MinskDay.h"
#include "registers/TaxpayerNumber.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPki.h"
#include "tests/support/TlsLoopbackServer.h"
#include "tests/support/WindowFixture.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "tools/standin/TlsFront.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

// The stand-in registers, driven through the window as a user would, and their raw answers.
class StandinTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void taxpayerAnswerHasTheServiceShape();
    void searchAnswerHasTheServiceShape();
    void searchMatchesTypedTextWithoutLetterCase();
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // for each row.
    void numberLookupFillsTheRecord_data();
    void numberLookupFillsTheRecord();
    void notFoundNumberShowsTheMessage();
    void nameSearchListsEveryStatusColor();
    void nameWithoutHitsGivesAnEmptyList();
    void failingNameShowsTheSearchError();
    void serverErrorNameShowsTheStatus();
    void generatedHitsFillTheList();
    void extractAndDebtorPagesShowTheEntity();
    void extractPageAgreesWithTheApi_data();
    void extractPageAgreesWithTheApi();
    void serverListensAtAGivenPort();
    void delayedAnswersWait();
    void servesHttpsWithTheDemoCertificate();
    void shortInfoByNumberHasTheHitShape();
    void listCheckGivesEveryVerdict();

private:
    // One HTTP answer, copied out of its reply, which does not outlive get(). A status of 0 means
    // that no HTTP response came.
    struct Answer
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    Answer get(const QByteArray& target);
    void lookUp(const QString& number);
    void search(const QString& name);
    QString pageText(WebBrowser* browser, const QString& addressPart);

    WindowFixture m_fixture;
};

namespace
{
constexpr quint32 green = 0xFF008000;
constexpr quint32 red = 0xFFFF0000;
constexpr quint32 orangeRed = 0xFFFF4500;

QByteArray searchTarget(const QString& name)
{
    // UTF-8 bytes outside the unreserved characters are escaped: "Р" is the bytes D0 A0 and
    // becomes "%D0%A0". A space becomes "%20", so leading spaces reach the server.
    return "/api/v2/egr/getShortInfoByRegName/" + name.toUtf8().toPercentEncoding();
}
} // namespace

void StandinTest::init()
{
    QVERIFY(m_fixture.start());
    installSampleRegisters(m_fixture.server());
}

void StandinTest::cleanup()
{
    m_fixture.stop();
}

// Makes a blocking GET out of Qt's asynchronous one: a local event loop runs until the reply has
// finished. HTTP errors are not treated apart, so the caller gets the status and body of a 404 or
// 500 as well.
StandinTest::Answer StandinTest::get(const QByteArray& target)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply =
        manager.get(QNetworkRequest(QUrl::fromEncoded(m_fixture.server().baseUrl().toUtf8() + target)));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The values follow the order of Answer's members. They are copied before the reply goes: the
    // manager owns it and deletes it on return at the latest.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

void StandinTest::lookUp(const QString& number)
{
    m_fixture.window().TabControl1->setCurrentWidget(m_fixture.window().TabItem2);
    m_fixture.window().lookupPage()->Edit1->setFocus();
    m_fixture.window().lookupPage()->Edit1->clear();
    QTest::keyClicks(m_fixture.window().lookupPage()->Edit1, number);
    // The button must be enabled after the typing, or the click would do nothing. A failure here
    // returns from this helper, not from the test that called it.
    QVERIFY(m_fixture.window().lookupPage()->EditButton1->isEnabled());
    QTest::mouseClick(m_fixture.window().lookupPage()->EditButton1, Qt::LeftButton);
}

// Callers read the list straight after this returns, so they count on the click handler to finish
// the request before it comes back.
void StandinTest::search(const QString& name)
{
    m_fixture.window().TabControl1->setCurrentWidget(m_fixture.window().TabItem3);
    m_fixture.window().searchPage()->Edit2->setText(name);
    QTest::mouseClick(m_fixture.window().searchPage()->EditButton2, Qt::LeftButton);
}

// The text of the page once the view has loaded an address containing addressPart; empty on a time-out.
QString StandinTest::pageText(WebBrowser* browser, const QString& addressPart)
{
    // Both conditions are needed: a page left from before is no longer loading but has another
    // address, and the new address can be set while its page is still on the way.
    const bool loaded = QTest::qWaitFor(
        [&] {
            QWebEngineView* view = browser->view();
            return view && view->url().toString().contains(addressPart) && !view->page()->isLoading();
        },
        30000);
    if (!loaded)
        return {};
    // The answer may come after a time-out, so it lands in storage that outlives this call.
    auto text = std::make_shared<std::optional<QString>>();
    // innerText is the text as rendered, so &quot; in the page's source reads as a plain quotation
    // mark in the checks.
    browser->view()->page()->runJavaScript(QStringLiteral("document.body.innerText"),
                                           [text](const QVariant& result) { *text = result.toString(); });
    // The optional tells "no answer yet" from an empty page: an empty text is a value too and ends
    // the wait.
    if (!QTest::qWaitFor([&] { return text->has_value(); }, 10000))
        return {};
    return **text;
}

void StandinTest::taxpayerAnswerHasTheServiceShape()
{
    const Answer answer = get("/grp/getData?unp=191000015");
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.contains("xml"));
    // The whole body is compared, so the order of the elements, the escaped quotation marks and
    // the empty DLIKV and VLIKV of an active taxpayer are all fixed by this test.
    QCOMPARE(QString::fromUtf8(answer.body),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET><ROW><VUNP>191000015</VUNP>"
                            "<VNAIMP>Общество с ограниченной ответственностью &quot;Ромашка-Плюс&quot;</VNAIMP>"
                            "<VNAIMK>ООО &quot;Ромашка-Плюс&quot;</VNAIMK>"
                            "<VPADRES>г. Минск, ул. Цветочная, д. 12, пом. 3</VPADRES><DREG>13.02.2003</DREG>"
                            "<NMNS>104</NMNS><VMNS>Инспекция МНС по Ленинскому району г.Минска</VMNS>"
                            "<CKODSOST>1</CKODSOST><VKODS>Действующий</VKODS><DLIKV></DLIKV><VLIKV></VLIKV>"
                            "</ROW></ROWSET>"));
    QCOMPARE(get("/grp/getData?unp=" + SampleRegisters::notFoundNumber().toLatin1()).status, 404);
    QCOMPARE(get("/grp/getData?unp=").status, 404);
}

void StandinTest::searchAnswerHasTheServiceShape()
{
    const Answer answer = get(searchTarget(QStringLiteral("Ромашка-Плюс")));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.startsWith("application/json"));
    const QJsonArray hits = QJsonDocument::fromJson(answer.body).array();
    QCOMPARE(hits.size(), 1);
    const QJsonObject hit = hits.at(0).toObject();
    QVERIFY(hit.value("ngrn").isDouble());
    QCOMPARE(hit.value("ngrn").toInteger(), 191000015);
    QCOMPARE(hit.value("vnaim").toString(),
             QStringLiteral("Общество с ограниченной ответственностью \"Ромашка-Плюс\""));
    QCOMPARE(hit.value("vn").toString(), QStringLiteral("ООО \"Ромашка-Плюс\""));
    QCOMPARE(hit.value("vfn").toString(), QStringLiteral("ООО \"Ромашка-Плюс\""));
    // This is midnight in Minsk expressed in UTC: 13.02.2003 00:00, two hours ahead, is 22:00 on
    // 12.02.2003, so the date part read alone is a day early.
    QCOMPARE(hit.value("dfrom").toString(), QStringLiteral("2003-02-12T22:00:00.000+00:00"));
    QVERIFY(hit.value("dto").isNull());
    const QJsonObject status = hit.value("nsi00219").toObject();
    QCOMPARE(status.value("vnsostk").toString(), QStringLiteral("Действующий"));
    // The status object repeats its own key: the inner nsi00219 is a number, while the outer one
    // is the object that holds it.
    QVERIFY(status.value("nsi00219").isDouble());
    QCOMPARE(status.value("nksost").toInt(), 1);
}

void StandinTest::searchMatchesTypedTextWithoutLetterCase()
{
    // A body that is not a JSON array counts as 0 hits.
    const auto count = [this](const QByteArray& target) {
        return QJsonDocument::fromJson(get(target).body).array().size();
    };
    QCOMPARE(count(searchTarget(QStringLiteral("Ромашка"))), 5);
    QCOMPARE(count(searchTarget(QStringLiteral("рОМАШКА"))), 5);
    QCOMPARE(count(searchTarget(QStringLiteral("  ромашка"))), 5);
    QCOMPARE(count(searchTarget(QStringLiteral("ооо"))), 2); // short names count too
    QCOMPARE(count(searchTarget(QStringLiteral("Одуванчик"))), 0);
    QCOMPARE(count("/api/v2/egr/getShortInfoByRegName"), 0);
    // Two kinds of failure: this name gets status 200 with HTML where JSON belongs, so the status
    // does not reveal it, while the next one gets status 500.
    const Answer failing = get(searchTarget(SampleRegisters::failingName()));
    QCOMPARE(failing.status, 200);
    QVERIFY(failing.contentType.startsWith("text/html"));
    const Answer serverError = get(searchTarget(SampleRegisters::serverErrorName()));
    QCOMPARE(serverError.status, 500);
    QVERIFY(serverError.contentType.startsWith("text/html"));
}

void StandinTest::numberLookupFillsTheRecord_data()
{
    QTest::addColumn<QString>("number");
    // One row per sample, so an entity added to the samples is tested without a change here.
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities())
        QTest::newRow(qPrintable(entity.number)) << entity.number;
}

void StandinTest::numberLookupFillsTheRecord()
{
    QFETCH(QString, number);
    // The number comes from entities(), so entityByNumber() is expected to find it and its pointer
    // is dereferenced directly.
    const SampleRegisters::Entity& entity = *SampleRegisters::entityByNumber(number);
    lookUp(number);
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    // A sample the field calls mistyped would show its warning outline in every picture of a lookup.
    QVERIFY(TaxpayerNumber::hasValidCheckDigit(number));
    QVERIFY(!m_fixture.window().lookupPage()->Edit1->outlineColor().isValid());
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), entity.number);
    QCOMPARE(m_fixture.window().lookupPage()->VNAIMK->text(), entity.shortName);
    QCOMPARE(m_fixture.window().lookupPage()->VNAIMP->text(), entity.fullName);
    QCOMPARE(m_fixture.window().lookupPage()->VPADRES->text(), entity.address);
    QCOMPARE(m_fixture.window().lookupPage()->DREG->text(), entity.registered);
    QCOMPARE(m_fixture.window().lookupPage()->NMNS->text(), entity.inspectorateCode);
    QCOMPARE(m_fixture.window().lookupPage()->VMNS->text(), entity.inspectorate);
    QCOMPARE(m_fixture.window().lookupPage()->VKODS->text(), entity.statusText);
    QCOMPARE(m_fixture.window().lookupPage()->DLIKV->text(), entity.statusChanged);
    QCOMPARE(m_fixture.window().lookupPage()->VLIKV->text(), entity.statusGround);
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser1->URL().endsWith(QStringLiteral("/egrn/QR.jsp?N=") + number));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser3->URL().endsWith(QStringLiteral("/debtor/#!ul;unp=") + number));
    QVERIFY(m_fixture.window().lookupPage()->TabControl2->isTabVisible(
        m_fixture.window().lookupPage()->TabControl2->indexOf(m_fixture.window().lookupPage()->TI4)));
}

void StandinTest::notFoundNumberShowsTheMessage()
{
    lookUp(SampleRegisters::notFoundNumber());
    QCOMPARE(m_fixture.boxes().texts(), QStringList{notFound});
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("-"));
}

void StandinTest::nameSearchListsEveryStatusColor()
{
    search(QStringLiteral("ромашка"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->itemCount(), 5);
    // Five codes share three colours. value() gives 0 for a code that is not in the table, which
    // equals none of the three.
    const QHash<QString, quint32> colorOfCode{{"1", green}, {"2", red}, {"3", orangeRed}, {"4", orangeRed}, {"5", red}};
    QSet<QString> codes;
    for (int i = 0; i < list->itemCount(); ++i) {
        const QString code = list->objectText(i, "Text8");
        codes.insert(code);
        QCOMPARE(list->objectColor(i, "Text7"), colorOfCode.value(code));
        // The expected entity is found by the number in the row, so the order of the hits does not
        // matter.
        const SampleRegisters::Entity* entity = SampleRegisters::entityByNumber(list->objectText(i, "Text1"));
        QVERIFY(entity);
        QCOMPARE(list->objectText(i, "Text2"), entity->fullName);
        QCOMPARE(list->objectText(i, "Text4"), entity->shortName);
        QCOMPARE(list->objectText(i, "Text5"), MinskDay::isoText(entity->registeredSince));
        QCOMPARE(list->objectText(i, "Text6"), MinskDay::isoText(entity->registeredUntil));
        QCOMPARE(list->objectText(i, "Text7"), entity->statusText);
    }
    // Five rows with five different codes: each status occurs exactly once.
    QCOMPARE(codes, (QSet<QString>{"1", "2", "3", "4", "5"}));
}

void StandinTest::nameWithoutHitsGivesAnEmptyList()
{
    // Fills the list first, so that a count of 0 after the second search means it was emptied.
    search(QStringLiteral("Ромашка"));
    search(QStringLiteral("Одуванчик"));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 0);
}

void StandinTest::failingNameShowsTheSearchError()
{
    search(QStringLiteral("Ромашка"));
    search(SampleRegisters::failingName());
    QCOMPARE(m_fixture.boxes().texts(), QStringList{searchError});
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 5); // the previous hits stay
}

void StandinTest::serverErrorNameShowsTheStatus()
{
    search(SampleRegisters::serverErrorName());
    QCOMPARE(m_fixture.boxes().boxes().size(), 1);
    // The wording of the message is left open, but the status code has to be in it.
    QVERIFY2(m_fixture.boxes().texts().at(0).contains(QStringLiteral("500")),
             qPrintable(m_fixture.boxes().texts().at(0)));
}

void StandinTest::generatedHitsFillTheList()
{
    const QByteArray body = SampleRegisters::generatedHits(250);
    const QJsonArray hits = QJsonDocument::fromJson(body).array();
    QCOMPARE(hits.size(), 250);
    QSet<int> codes;
    QSet<qint64> numbers;
    for (const QJsonValue& hit : hits) {
        // A missing key gives an undefined value, which toInt() turns into 0; that would show up
        // as an extra code below.
        codes.insert(hit["nsi00219"]["nksost"].toInt());
        numbers.insert(hit["ngrn"].toInteger());
        QVERIFY(!hit["vnaim"].toString().isEmpty());
    }
    QCOMPARE(codes, (QSet<int>{1, 2, 3, 4, 5}));
    // A set drops duplicates, so 250 entries mean 250 different numbers.
    QCOMPARE(numbers.size(), 250);
    QCOMPARE(QJsonDocument::fromJson(SampleRegisters::generatedHits(0)).array().size(), 0);

    // Gives this one name the generated body, on top of the sample routes; it has to be in place
    // before the search.
    m_fixture.server().on(searchTarget(QStringLiteral("много")), LoopbackServer::text(body, "application/json"));
    search(QStringLiteral("много"));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 250);
}

void StandinTest::extractAndDebtorPagesShowTheEntity()
{
    lookUp(QStringLiteral("191000056"));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    // The address part names the number, so a page the view showed before the lookup cannot be
    // taken for the extract.
    const QString extract =
        pageText(m_fixture.window().lookupPage()->WebBrowser1, QStringLiteral("QR.jsp?N=191000056"));
    QVERIFY2(extract.contains(QStringLiteral("ООО \"Лютик-Ромашка\"")), qPrintable(extract));
    QVERIFY(extract.contains(QStringLiteral("Исключен из ЕГР")));
    m_fixture.window().lookupPage()->TabControl2->setCurrentWidget(m_fixture.window().lookupPage()->TI4);
    const QString debtor = pageText(m_fixture.window().lookupPage()->WebBrowser3, QStringLiteral("unp=191000056"));
    QVERIFY2(debtor.contains(QStringLiteral("ООО \"Лютик-Ромашка\"")), qPrintable(debtor));
    QVERIFY(debtor.contains(QStringLiteral("имеется задолженность")));

    // The extract page reports an unknown number in its text with status 200, where /grp/getData
    // answers 404.
    const Answer unknown = get("/egrn/QR.jsp?N=" + SampleRegisters::notFoundNumber().toLatin1());
    QCOMPARE(unknown.status, 200);
    QVERIFY(QString::fromUtf8(unknown.body).contains(QStringLiteral("не найдены")));
}

void StandinTest::extractPageAgreesWithTheApi_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("sample, active") << "191000015";
    QTest::newRow("sample, liquidated") << "191000028";
    // 200 numbers must be enough for each of the codes 2, 3 and 5 to occur; the check in the loop
    // stops the test if one does not, before the end iterator would be dereferenced.
    const QStringList listed = SampleRegisters::listNumbers(200);
    QTest::newRow("list, active") << listed.first();
    for (const int code : {2, 3, 5}) {
        const auto found = std::find_if(listed.begin(), listed.end(), [code](const QString& number) {
            return SampleRegisters::listEntity(number)->statusCode == code;
        });
        QVERIFY(found != listed.end());
        QTest::newRow(qPrintable(QStringLiteral("list, status %1").arg(code))) << *found;
    }
    QTest::newRow("unknown") << SampleRegisters::notFoundNumber();
}

void StandinTest::extractPageAgreesWithTheApi()
{
    QFETCH(QString, number);
    const Answer api = get("/api/v2/egr/getShortInfoByRegNum/" + number.toLatin1());
    const QString page = QString::fromUtf8(get("/egrn/QR.jsp?N=" + number.toLatin1()).body);
    // The API marks an unknown number with status 400, and then the page has to say the same;
    // there is no hit left to compare.
    if (api.status == 400) {
        QVERIFY2(page.contains(QStringLiteral("не найдены")), qPrintable(page));
        return;
    }
    QCOMPARE(api.status, 200);
    const QJsonObject hit = QJsonDocument::fromJson(api.body).object();
    QVERIFY2(!page.contains(QStringLiteral("не найдены")), qPrintable(page));
    // page holds HTML source and not rendered text, so a quotation mark in a name has to be
    // searched for as &quot;.
    for (const QString& expected :
         {number, hit.value("vnaim").toString(), hit.value("nsi00219").toObject().value("vnsostk").toString()})
        QVERIFY2(page.contains(expected.toHtmlEscaped()), qPrintable(expected));
}

void StandinTest::serverListensAtAGivenPort()
{
    quint16 port = 0;
    {
        // This server exists just to find a free port; the end of the block destroys it, so that
        // the next one can listen there.
        const LoopbackServer ephemeral;
        port = ephemeral.port();
    }
    LoopbackServer fixed(port);
    QCOMPARE(fixed.port(), port);
    QCOMPARE(fixed.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The server above still holds the port, so a second one on it has to throw at construction.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoopbackServer{port});
}

void StandinTest::delayedAnswersWait()
{
    LoopbackServer slow;
    installSampleRegisters(slow, 400);
    QNetworkAccessManager manager;
    QElapsedTimer timer;
    timer.start();
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(slow.baseUrl() + "/grp/getData?unp=191000015")));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The timer starts before the request, so connecting counts too. Only a lower limit is
    // checked, since an upper one would depend on the speed of the machine.
    QVERIFY(timer.elapsed() >= 400);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
}

void StandinTest::servesHttpsWithTheDemoCertificate()
{
    // The https front presents the certificate without its intermediate; the plain stand-in serves it.
    TestPki pki;
    QVERIFY2(pki.make(m_fixture.server().baseUrl()), qPrintable(pki.error()));
    // No fixed port is asked for; baseUrl() below gives the resulting address. The front works on
    // top of the fixture's server, whose request log is counted at the end.
    const std::unique_ptr<TlsLoopbackServer> front = startTlsFront(pki.folder(), 0, m_fixture.server());
    TlsTrust::setTrustedRootsFile(pki.rootFile());
    // The trusted roots are a static setting that would last into later tests. A failed QVERIFY
    // returns early, so a destructor sets them back on each way out; the window is created later
    // and therefore destroyed before that.
    struct TrustReset
    {
        ~TrustReset() { TlsTrust::setTrustedRootsFile(QString()); }
    } trustReset;

    Settings settings = Settings::defaults();
    // Both services go through the front, so the search and the lookup below both use TLS.
    settings.taxPortalBase = front->baseUrl();
    settings.stateRegisterBase = front->baseUrl();
    TTabbedForm window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_fixture.dropBoxCatcher();
    ErrorBoxCatcher boxes(&window);

    window.searchPage()->Edit2->setText(QStringLiteral("Ромашка"));
    QTest::mouseClick(window.searchPage()->EditButton2, Qt::LeftButton);
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(" / ")));
    QVERIFY(window.searchPage()->ListView1->itemCount() > 0);

    window.lookupPage()->Edit1->setText(QStringLiteral("191000015"));
    // The number was set and not typed, so the test enables the button itself; a click on a
    // disabled button would do nothing.
    window.lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(" / ")));
    QCOMPARE(window.lookupPage()->VUNP->text(), QStringLiteral("191000015"));

    int intermediateFetches = 0;
    for (const RecordedRequest& request : m_fixture.server().requests())
        intermediateFetches += request.path() == "/intermediate.der" ? 1 : 0;
    // The search and the lookup both talk to a front that leaves the intermediate out, yet it is
    // fetched once: the second request makes do with what the first one fetched.
    QCOMPARE(intermediateFetches, 1);
}

// The moc output needs the class declaration above it. The definitions that follow it are ordinary
// members of the same class; moc works from their declarations, so their place in the file does
// not matter.
VECTRIS_TEST_MAIN(StandinTest)
#include "tst_standin.moc"

void StandinTest::shortInfoByNumberHasTheHitShape()
{
    // A query by number gives a single object, where the search by name gives an array.
    const Answer answer = get("/api/v2/egr/getShortInfoByRegNum/191000028");
    QCOMPARE(answer.status, 200);
    const QJsonObject hit = QJsonDocument::fromJson(answer.body).object();
    QCOMPARE(hit.value("ngrn").toInteger(), 191000028);
    QCOMPARE(hit.value("nsi00219").toObject().value("nksost").toInt(), 2);
    // An unknown number is a 400 here, while /grp/getData answers 404.
    QCOMPARE(get("/api/v2/egr/getShortInfoByRegNum/" + SampleRegisters::notFoundNumber().toLatin1()).status, 400);

    const QStringList numbers = SampleRegisters::listNumbers(3);
    QCOMPARE(numbers.size(), 3);
    QVERIFY(SampleRegisters::listEntity(numbers.first()) != nullptr);
    // A number from the generated list has to be known to both services, not just to listEntity().
    QCOMPARE(get("/api/v2/egr/getShortInfoByRegNum/" + numbers.first().toLatin1()).status, 200);
    QCOMPARE(get("/grp/getData?unp=" + numbers.first().toLatin1()).status, 200);
}

void StandinTest::listCheckGivesEveryVerdict()
{
    auto* button = m_fixture.window().findChild<QToolButton*>(QStringLiteral("ListCheckButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The window opened by the click is found by its type among the children of the main window.
    auto* list = m_fixture.window().findChild<ListCheckWindow*>();
    QVERIFY(list);
    const QStringList numbers = SampleRegisters::listNumbers(40);
    // The text has 42 lines: 40 numbers from the list, one with a wrong check digit and one
    // unknown to the registers. The last two supply the last two verdicts expected below.
    QVERIFY(list->checkText(numbers.join(QLatin1Char('\n')) + QStringLiteral("\n191000011\n")
                            + SampleRegisters::notFoundNumber()));
    // The check goes on after checkText() has returned, so the rows are read once it has stopped.
    QVERIFY(QTest::qWaitFor([list] { return !list->checker().isRunning(); }, 30000));
    QSet<QString> verdicts;
    // The registers' verdicts; a number the stand-in's register of barred suppliers holds has it told after.
    for (const CheckRow& row : list->checker().rows())
        verdicts.insert(Verdicts::text(row.verdict));
    // 191000011 has a wrong check digit.
    QCOMPARE(verdicts,
             (QSet<QString>{QStringLiteral("действует"), QStringLiteral("исключён / ликвидирован"),
                            QStringLiteral("ликвидация / реорганизация / банкротство"), QStringLiteral("не найден"),
                            QStringLiteral("неверный УНП: не сходится контрольная цифра")}));
}
