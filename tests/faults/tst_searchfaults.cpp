// What the user sees of the name search when the state register's server misbehaves: the message,
// the hits of the last good search kept with their colors, and that the next search works.
#include "app/TabbedTemplate.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "tests/faults/FaultAnswers.h"
#include "tests/faults/ShortTimeouts.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include <memory>

// Lets a Reply travel through a test data column and come back with QFETCH. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(LoopbackServer::Reply)

namespace
{
const QByteArray json = "application/json; charset=utf-8";
const QByteArray searchPrefix = "/api/v2/egr/getShortInfoByRegName/";
// Colors are 0xAARRGGBB with full opacity: 0xFFFF4500 is red 255, green 69, blue 0. In this order
// they are what the status texts of threeHits must show.
constexpr quint32 green = 0xFF008000;
constexpr quint32 red = 0xFFFF0000;
constexpr quint32 orangeRed = 0xFFFF4500;

// Invented entities in the register search's usual shape.
const QByteArray threeHits = "[{\"ngrn\": 190000017, \"vnaim\": \"ООО \\\"Ромашка\\\"\", "
                             "\"nsi00219\": {\"vnsostk\": \"Действующий\", \"nksost\": 1}},\n"
                             " {\"ngrn\": 190000025, \"vnaim\": \"ЧУП \\\"Ромашка-2\\\"\", "
                             "\"nsi00219\": {\"vnsostk\": \"Ликвидирован\", \"nksost\": 2}},\n"
                             " {\"ngrn\": 190000033, \"vnaim\": \"ОАО \\\"Василёк\\\"\", "
                             "\"nsi00219\": {\"vnsostk\": \"В процессе ликвидации\", \"nksost\": 3}}]";
// Its number does not occur in threeHits, so the first row alone tells which search filled the
// list.
const QByteArray oneHit = "[{\"ngrn\": 190000041, \"vnaim\": \"ООО \\\"Лютик\\\"\", "
                          "\"nsi00219\": {\"vnsostk\": \"Действующий\", \"nksost\": 1}}]";

// nested(2, "\"x\"") gives [["x"]]. Without an inner value the result is still valid JSON, an
// empty array inside arrays, so only the depth can make it unacceptable.
QByteArray nested(int depth, const QByteArray& inner = {})
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}
} // namespace

// The failure tests share one course: serve() sets the routes, showThreeHits() fills the list, the
// search for "bad" fails, verifyListKept() compares the list with what was there, and
// verifyNextSearchWorks() comes last because it replaces the list.
class SearchFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void faultyAnswers_data();
    void faultyAnswers();
    void headersThatNeverEnd();
    void redirectionToAnotherPort();
    void typedNamesStayOnTheRegistersHost_data();
    void typedNamesStayOnTheRegistersHost();

private:
    void serve(const LoopbackServer::Reply& faulty);
    void showThreeHits();
    void verifyListKept();
    void verifyNextSearchWorks();

    WindowFixture m_fixture;
};

void SearchFaultsTest::init()
{
    // With the short time-outs a stalled answer ends within the limits of 6 and 10 seconds that
    // the tests set.
    QVERIFY(m_fixture.start(shortTimeouts()));
    m_fixture.window().TabControl1->setCurrentIndex(1);
}

void SearchFaultsTest::cleanup()
{
    m_fixture.stop();
}

// "good" gets three hits, "next" one, "bad" the faulty answer.
void SearchFaultsTest::serve(const LoopbackServer::Reply& faulty)
{
    m_fixture.server().on(searchPrefix + "good", LoopbackServer::text(threeHits, json));
    m_fixture.server().on(searchPrefix + "next", LoopbackServer::text(oneHit, json));
    m_fixture.server().on(searchPrefix + "bad", faulty);
}

// Needs the routes of serve(). It must run before the faulty search, as verifyListKept() expects
// exactly these three hits.
void SearchFaultsTest::showThreeHits()
{
    m_fixture.search(QStringLiteral("good"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 3);
    // isVisibleTo() ignores whether the window itself is on screen, but it is false when a parent
    // in between is hidden. That is why init() makes the search tab the current one.
    QVERIFY(!m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()));
}

void SearchFaultsTest::verifyListKept()
{
    const ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->itemCount(), 3);
    QCOMPARE(list->objectText(0, "Text1"), QStringLiteral("190000017"));
    QCOMPARE(list->objectText(1, "Text2"), QStringLiteral("ЧУП \"Ромашка-2\""));
    QCOMPARE(list->objectText(2, "Text7"), QStringLiteral("В процессе ликвидации"));
    QCOMPARE(list->objectColor(0, "Text7"), green);
    QCOMPARE(list->objectColor(1, "Text7"), red);
    QCOMPARE(list->objectColor(2, "Text7"), orangeRed);
    // The table behind the list must keep its rows too, not only the list that shows them.
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), 3);
}

void SearchFaultsTest::verifyNextSearchWorks()
{
    // The catcher still holds the box of the failed search, which would fail the check for no
    // boxes below.
    m_fixture.boxes().clear();
    m_fixture.search(QStringLiteral("next"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
    QCOMPARE(m_fixture.window().searchPage()->ListView1->objectText(0, "Text1"), QStringLiteral("190000041"));
    QVERIFY(!m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()));
}

void SearchFaultsTest::faultyAnswers_data()
{
    using namespace FaultAnswers;
    QTest::addColumn<LoopbackServer::Reply>("reply");
    QTest::addColumn<QString>("message");   // a pattern; empty when the search succeeds
    QTest::addColumn<bool>("spacerShown");  // Label3 after a failure: shown when the answer was no JSON
    QTest::addColumn<QString>("firstName"); // Text2 of the only hit when the search succeeds

    // These failures come from the list shared with the taxpayer tests. In each of them Label3
    // stays hidden, and there is no first name because no hit arrives.
    for (const FailingCase& failing : failingAnswers(json, oneHit, searchPrefix + "bad"))
        QTest::newRow(failing.tag) << failing.reply << failing.message << false << QString();
    // The redirection is the final answer: no JSON in it.
    for (const QByteArray& location : unusableLocations())
        QTest::addRow("Location %s", location.toPercentEncoding().constData())
            << redirect(location) << exactly(searchError) << true << QString();

    QByteArray invalidUtf8 = oneHit;
    // The bytes FF and FE occur nowhere in valid UTF-8. The row below expects one U+FFFD for each
    // and the letters around them unharmed. The hex escape ends by itself, as the Cyrillic letter
    // after it is no hex digit.
    invalidUtf8.replace("Лютик", "Лю\xFF\xFEтик");
    QTest::newRow("bytes that are not UTF-8 in a JSON text")
        << labelled(json, invalidUtf8) << QString() << false << QStringLiteral("ООО \"Лю\uFFFD\uFFFDтик\"");
    // Each byte that the named charset lacks becomes one replacement character.
    const QString replacement(1, QChar(0xFFFD));
    // The body is UTF-8, where a Cyrillic letter takes two bytes: the three letters of ООО give 6
    // replacements and the five of Лютик give 10. The space and the quotes are ASCII and come
    // through.
    QTest::newRow("bytes outside the named charset")
        << labelled("application/json; charset=us-ascii", oneHit) << QString() << false
        << replacement.repeated(6) + QStringLiteral(" \"") + replacement.repeated(10) + QStringLiteral("\"");

    QByteArray rawNul = oneHit;
    // The length is given because a plain literal would end at the NUL: 4 bytes for two letters, 1
    // for the NUL and 6 for three letters make 11.
    rawNul.replace("Лютик", QByteArray("Лю\0тик", 11));
    QTest::newRow("NUL byte inside a JSON text") << labelled(json, rawNul) << exactly(searchError) << true << QString();
    // The value before the NUL is complete and valid, but the body as a whole is not JSON, so the
    // search has to refuse it.
    QTest::newRow("NUL byte after the JSON value")
        << labelled(json, oneHit + QByteArray(1, '\0')) << exactly(searchError) << true << QString();
    // Escaped, the NUL is valid JSON. The name must keep it as a character and not end there.
    QByteArray escapedNul = oneHit;
    escapedNul.replace("Лютик", "Лю\\u0000тик");
    QTest::newRow("escaped NUL in a JSON text")
        << labelled(json, escapedNul) << QString() << false << QStringLiteral("ООО \"Лю") + QChar(0) + "тик\"";

    // The depth is far beyond what a recursive parser's stack may bear; the expected outcome is
    // the ordinary error message, with the program still running.
    QTest::newRow("nested 100000 levels deep")
        << labelled(json, nested(100000)) << exactly(searchError) << true << QString();
    // The same depth behind a well-formed start: the array and the hit add two levels, and the hit
    // must not be shown although its number could already be read.
    QTest::newRow("100000 levels deep inside a hit")
        << labelled(json, "[{\"ngrn\": 1, \"vnaim\": " + nested(100000, "\"x\"") + "}]") << exactly(searchError) << true
        << QString();
    // 513 is the first depth refused; the row with 512 below holds the other side of the bound.
    QTest::newRow("513 levels deep") << labelled(json, nested(513)) << exactly(searchError) << true << QString();
    // The bound leaves every real answer alone: 512 levels still make a hit, and brackets inside texts
    // do not count.
    QTest::newRow("512 levels deep") << labelled(json, nested(512)) << QString() << false << QString();
    // The 100000 brackets are text, so the hit is accepted, but the list shows only the first 750
    // characters of the name.
    QTest::newRow("brackets inside a name")
        << labelled(json, "[{\"ngrn\": 1, \"vnaim\": \"" + QByteArray(100000, '[') + "\"}]") << QString() << false
        << QString(750, QLatin1Char('['));
}

void SearchFaultsTest::faultyAnswers()
{
    QFETCH(LoopbackServer::Reply, reply);
    QFETCH(QString, message);
    QFETCH(bool, spacerShown);
    QFETCH(QString, firstName);

    // The routes have to be there before the good search, and the good search has to be over
    // before the clock starts, so that only the faulty answer is timed.
    serve(reply);
    showThreeHits();

    QElapsedTimer timer;
    timer.start();
    m_fixture.search(QStringLiteral("bad"));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    if (message.isEmpty()) {
        QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
        // One hit and not four: a successful search replaces the three hits of the good one.
        QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
        QCOMPARE(m_fixture.window().searchPage()->ListView1->objectText(0, "Text2"), firstName);
        verifyNextSearchWorks();
        return;
    }
    QTRY_COMPARE(m_fixture.boxes().boxes().size(), 1);
    const ErrorBoxCatcher::Box box = m_fixture.boxes().boxes().first();
    qInfo("shown: %s", qPrintable(box.text));
    // The message column is a regular expression, and match() finds it anywhere in the text unless
    // the pattern has its own anchors.
    QVERIFY2(QRegularExpression(message).match(box.text).hasMatch(), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Error"));
    verifyListKept();
    // Has to come before the next search, which hides Label3 again.
    QCOMPARE(m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()), spacerShown);
    verifyNextSearchWorks();
}

void SearchFaultsTest::headersThatNeverEnd()
{
    LoopbackServer trickle;
    trickle.onPrefix("/", [](const RecordedRequest&) { return LoopbackServer::trickle(100, 20000); });
    // The register's server answers at once with a redirection, and only the second server drags
    // out its headers. The time-out therefore has to hold for the hop as well.
    serve(LoopbackServer::redirect(302, trickle.baseUrl().toUtf8() + searchPrefix + "bad"));
    showThreeHits();

    QElapsedTimer timer;
    timer.start();
    m_fixture.search(QStringLiteral("bad"));
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    // 28 is libcurl's code for a time-out.
    QTRY_COMPARE(m_fixture.boxes().texts(),
                 QStringList{QStringLiteral("Error querying headers: (28) Timeout was reached.")});
    verifyListKept();
    verifyNextSearchWorks();
}

void SearchFaultsTest::redirectionToAnotherPort()
{
    LoopbackServer other;
    other.on(searchPrefix + "bad", LoopbackServer::text(oneHit, json));
    serve(LoopbackServer::redirect(302, other.baseUrl().toUtf8() + searchPrefix + "bad"));
    showThreeHits();
    m_fixture.search(QStringLiteral("bad"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
    // The hit alone could not show how often the other server was asked; the address must be
    // followed exactly once.
    QCOMPARE(other.requests().size(), 1);
}

void SearchFaultsTest::typedNamesStayOnTheRegistersHost_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("target"); // what the request line carries; empty: not checked

    const QByteArray path = "/api/v2/egr/getShortInfoByRegName/";
    QTest::newRow("an address") << QStringLiteral("http://evil.example/x") << path + "http://evil.example/x";
    QTest::newRow("user information") << QStringLiteral("@evil.example:81/x") << path + "@evil.example:81/x";
    // The leading slashes are dropped; the other characters go out as typed.
    QTest::newRow("leading slashes") << QStringLiteral("//evil.example/x") << path + "evil.example/x";
    QTest::newRow("backslashes") << QStringLiteral("\\\\evil.example\\x") << path + "%5C%5Cevil.example%5Cx";
    // The inner line break is sent as %0D%0A and the space as %20, while the trailing break is cut
    // off. The typed text thus stays inside the request line and forms no header.
    QTest::newRow("line breaks and a header")
        << QStringLiteral("a\r\nHost: evil.example\r\n") << path + "a%0D%0AHost:%20evil.example";
    // Percent sequences that are already there are neither decoded nor encoded again: %0d stays
    // %0d and does not become %250d.
    QTest::newRow("encoded line break") << QStringLiteral("a%0d%0aHost:x") << path + "a%0d%0aHost:x";
    // The groups in braces do not go out with their text; x and a slash are what is left.
    QTest::newRow("braces") << QStringLiteral("{evil.example}x{y}") << path + "x/";
    // Dot segments go out as typed, as the address is recorded; what they mean is the server's to say.
    QTest::newRow("dot segments") << QStringLiteral("../../../../grp/getData?unp=1")
                                  << path + "../../../../grp/getData?unp=1";
    QTest::newRow("one level up") << QStringLiteral("../x") << path + "../x";
    QTest::newRow("up to the root") << QStringLiteral("../../../../etc") << path + "../../../../etc";
    QTest::newRow("single dots") << QStringLiteral("./a/./b/.") << path + "./a/./b/.";
    // U+044F is D1 8F in UTF-8, six characters once encoded, so the name alone takes 54000
    // characters of the request line.
    QTest::newRow("a name of 9000 letters")
        << QString(9000, QChar(0x044F)) << path + QByteArray("%D1%8F").repeated(9000);
}

void SearchFaultsTest::typedNamesStayOnTheRegistersHost()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, target);
    LoopbackServer::Reply answer = LoopbackServer::text(oneHit, json);
    // The route takes every path, so the request gets a good answer whatever the name did to the
    // address, and the checks below judge the address alone.
    m_fixture.server().onPrefix("/", [answer](const RecordedRequest&) { return answer; });
    m_fixture.search(name);
    QTRY_VERIFY(!m_fixture.server().requests().isEmpty());
    const QList<RecordedRequest> requests = m_fixture.server().requests();
    QCOMPARE(requests.size(), 1);
    // The request reached the state register's server (here the loopback one), naming it as host.
    QCOMPARE(requests.first().header("Host"), QStringLiteral("127.0.0.1:%1").arg(m_fixture.server().port()).toUtf8());
    if (!target.isEmpty())
        QCOMPARE(requests.first().target, target);
    // Leaves 0x21 to 0x7E, printable ASCII without the space, since a space or line break would
    // split the request line. Bytes from 0x80 fail either way: they are negative where char is
    // signed and too large where it is not.
    for (const char c : requests.first().target)
        QVERIFY(c > 0x20 && c < 0x7F);
}

VECTRIS_TEST_MAIN(SearchFaultsTest)
#include "tst_searchfaults.moc"
