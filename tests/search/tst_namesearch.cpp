/*
 * Drives the search page of the program's window against a loopback HTTP server and checks what
 * reaches the server and what the user then sees. A test usually registers an answer for a path,
 * lets the fixture type a name and search, then reads the list, the table behind it, the memo and
 * the message boxes. Picking a hit carries its number to the lookup page and sends a second
 * request, which tests answer at /grp/getData. The checks mostly follow search() without a wait,
 * so they rely on the answer having been handled by the time it returns. Answers must be
 * registered before the search that needs them.
 */
#include "app/TabbedTemplate.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/listview/ListView.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/ValueLabel.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/Typing.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringEncoder>
#include <QTabWidget>


// Qt Test runs each private slot as a test, except init, cleanup and the _data slots, which supply
// the rows for the slot of the same name. init and cleanup run around each row as well, so no row
// sees the list, the requests or the boxes of another.
class NameSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void normalAnswerFillsAndColorsTheList();
    void typedNameIsSentEncoded();
    void answerShapes_data();
    void answerShapes();
    void memoCarriesTheAnswer_data();
    void memoCarriesTheAnswer();
    void statusColors_data();
    void statusColors();
    void overLongValuesAreCut();
    void repeatedStampsShowTheirDays();
    void failedSearchKeepsTheList_data();
    void failedSearchKeepsTheList();
    void searchBox();
    void noHitsAreSaid();
    void pickRunsTheLookup();
    void pickWithFailingLookup();
    void enterInTheNameFieldSearches();
    void keyOnAnItemPicksIt_data();
    void keyOnAnItemPicksIt();
    void closingAfterSearchesEndsQuietly();

private:
    // One object serves the whole run; init() starts it and cleanup() stops it. Window, server and
    // boxes are reached only through it, so a pointer taken from it must not be kept beyond the
    // test.
    WindowFixture m_fixture;
};

namespace
{
// Colors are written as 0xAARRGGBB with full opacity, the form objectColor() is compared in. An
// alpha of FF also means that no real status color can equal 0, which statusColors_data() uses as
// a marker.
constexpr quint32 green = 0xFF008000;
constexpr quint32 red = 0xFFFF0000;
constexpr quint32 orangeRed = 0xFFFF4500;

// The register search's usual shape, with invented entities: numbers where the table expects text,
// long dates, members the program ignores.
const QByteArray threeHits = R"([
 {"ngrn": 190000017, "vnaim": "Общество с ограниченной ответственностью \"Ромашка\"", "vn": "ООО \"Ромашка\"",
  "vfn": "ООО \"Ромашка\"", "dfrom": "2003-02-12T22:00:00.000+00:00", "dto": null,
  "nsi00219": {"vnsostk": "Действующий", "nsi00219": 33512, "nksost": 1}},
 {"ngrn": 190000025, "vnaim": "Частное унитарное предприятие \"Ромашка-2\"", "vfn": "ЧУП \"Ромашка-2\"",
  "dfrom": "2010-05-01T21:00:00.000+00:00", "dto": "2019-11-30T21:00:00.000+00:00",
  "nsi00219": {"vnsostk": "Ликвидирован", "nsi00219": 33513, "nksost": 2}},
 {"ngrn": 190000033, "vnaim": "Открытое акционерное общество \"Василёк\"", "vfn": "ОАО \"Василёк\"",
  "dfrom": "1995-01-01T00:00:00.000+00:00",
  "nsi00219": {"vnsostk": "В процессе ликвидации", "nsi00219": 33514, "nksost": "3"}}
])";

const QByteArray json = "application/json; charset=utf-8";

// The path of a name search as it reaches the server, the name percent-encoded.
QByteArray searchPath(const char* name)
{
    // toPercentEncoding() works on the UTF-8 bytes of the literal, so one Cyrillic letter becomes
    // two escapes, while a plain name such as "x" stays as it is. The path given to on() must
    // match in this encoded form.
    return "/api/v2/egr/getShortInfoByRegName/" + QByteArray(name).toPercentEncoding();
}
} // namespace


void NameSearchTest::init()
{
    // A failed QVERIFY here makes Qt Test skip the test itself, so no test runs against a window
    // or server that did not start.
    QVERIFY(m_fixture.start());
    // Start on tab 1, the search page. The pick tests expect tab 0 afterwards, which proves a
    // switch only because the window did not start there.
    m_fixture.window().TabControl1->setCurrentIndex(1);
}

void NameSearchTest::cleanup()
{
    m_fixture.stop();
}

// Follows one ordinary answer through the whole page: texts, dates, colors, the table behind the
// list and the label that gives way to the hits.
void NameSearchTest::normalAnswerFillsAndColorsTheList()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    // Label3 must be visible before the search, or the last check, that it is gone, would prove
    // nothing.
    QVERIFY(m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()));
    m_fixture.search(QStringLiteral("Ромашка"));
    // The texts of the boxes are joined for the failure message, so an unexpected box shows what
    // it said.
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));

    ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->itemCount(), 3);
    // The register sends ngrn as a JSON number; the list shows it as plain digits, with no
    // grouping or exponent.
    QCOMPARE(list->objectText(0, "Text1"), QStringLiteral("190000017"));
    QCOMPARE(list->objectText(0, "Text2"), QStringLiteral("Общество с ограниченной ответственностью \"Ромашка\""));
    QCOMPARE(list->objectText(0, "Text4"), QStringLiteral("ООО \"Ромашка\""));
    // The register's stamps are midnights in Minsk, shown as those days.
    QCOMPARE(list->objectText(0, "Text5"), QStringLiteral("2003-02-13"));
    // A null dto gives an empty cell, not the word "null". The third hit has no dto member at all.
    QCOMPARE(list->objectText(0, "Text6"), QString());
    // Minsk was at UTC+3 in May 2010, so 21:00 UTC on the 1st is midnight on the 2nd. The first
    // hit's 22:00 UTC in February 2003 gives midnight at UTC+2. A fixed offset would therefore not
    // do for both. The 1995 stamp is 02:00 in Minsk and keeps its day.
    QCOMPARE(list->objectText(1, "Text5"), QStringLiteral("2010-05-02"));
    QCOMPARE(list->objectText(1, "Text6"), QStringLiteral("2019-12-01"));
    QCOMPARE(list->objectText(2, "Text5"), QStringLiteral("1995-01-01"));
    QCOMPARE(list->objectText(0, "Text7"), QStringLiteral("Действующий"));
    QCOMPARE(list->objectText(0, "Text8"), QStringLiteral("1"));
    // The third hit sends its code as the string "3", the first as the number 1; both must arrive
    // as text.
    QCOMPARE(list->objectText(2, "Text8"), QStringLiteral("3"));
    QCOMPARE(list->objectColor(0, "Text7"), green);
    QCOMPARE(list->objectColor(1, "Text7"), red);
    QCOMPARE(list->objectColor(2, "Text7"), orangeRed);
    // The other columns have colors of their own, which the status must not change. Text6 is red
    // even here, where the entity is active and the cell is empty.
    QCOMPARE(list->objectColor(0, "Text4"), 0xFF000000u);
    QCOMPARE(list->objectColor(0, "Text5"), 0xFF000080u);
    QCOMPARE(list->objectColor(0, "Text6"), 0xFFFF0000u);
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), 3);
    // Members of a nested object become table columns named by their dotted path. Row 1 is the
    // second hit, hence 33513.
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->value(1, "nsi00219.nsi00219"), QStringLiteral("33513"));
    QVERIFY(!m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()));
}

// Looks only at what the server received, so no answer is registered and neither the list nor the
// boxes are checked.
void NameSearchTest::typedNameIsSentEncoded()
{
    // Leading blanks are sent, as the two %20 at the start of the name show, while trailing ones
    // are dropped. The blank inside the name is sent as %20, not as a plus sign.
    m_fixture.search(QStringLiteral("  Ромашка плюс  "));
    m_fixture.search(QString());
    const QList<RecordedRequest> requests = m_fixture.server().requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).target,
             QByteArray("/api/v2/egr/getShortInfoByRegName/%20%20%D0%A0%D0%BE%D0%BC%D0%B0%D1%88%D0%BA%D0%B0%20"
                        "%D0%BF%D0%BB%D1%8E%D1%81"));
    // An empty name still sends a request, and its path ends without the slash that would come
    // before a name.
    QCOMPARE(requests.at(1).target, QByteArray("/api/v2/egr/getShortInfoByRegName"));
    QCOMPARE(requests.at(0).header("Authorization"), QByteArray("Basic Og=="));
}

void NameSearchTest::answerShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("text1"); // Text1 of every item
    // Must be as long as text1: answerShapes() takes the item count from text1 and reads both
    // lists with the same index.
    QTest::addColumn<QStringList>("text7");

    // An empty array is a valid answer with no hits: the list is empty and no message box appears.
    QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << QStringList{};
    // An object that is not inside an array counts as a single hit.
    QTest::newRow("top-level object") << QByteArray(
        R"({"ngrn": "190000017", "nsi00219": {"vnsostk": "Действующий", "nksost": "1"}})")
                                      << QStringList{"190000017"} << QStringList{"Действующий"};
    // A bare value still makes one row. It has no members to read, so its cells are empty.
    QTest::newRow("plain value") << QByteArray("42") << QStringList{""} << QStringList{""};
    // Without the nested record the hit keeps its row and only the status cell is empty.
    QTest::newRow("hit without status record") << QByteArray(R"([{"ngrn": 190000017, "vnaim": "ООО \"Без статуса\""}])")
                                               << QStringList{"190000017"} << QStringList{""};
    // Member names are matched whatever their letter case, at the top level and inside the nested
    // record.
    QTest::newRow("member names in capitals")
        << QByteArray(R"([{"NGRN": 190000017, "NSI00219": {"VNSOSTK": "Действующий", "NKSOST": 1}}])")
        << QStringList{"190000017"} << QStringList{"Действующий"};
}

void NameSearchTest::answerShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, text1);
    QFETCH(QStringList, text7);
    m_fixture.server().on(searchPath("x"), LoopbackServer::text(body, json));
    m_fixture.search(QStringLiteral("x"));
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->itemCount(), text1.size());
    for (int i = 0; i < text1.size(); ++i) {
        QCOMPARE(list->objectText(i, "Text1"), text1.at(i));
        QCOMPARE(list->objectText(i, "Text7"), text7.at(i));
    }
}

void NameSearchTest::memoCarriesTheAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("asSent"); // the memo holds the answer's bytes, else the answer written out anew

    const QByteArray compact =
        R"([{"ngrn":190000017,"vfn":"ООО \"Ромашка\"","nsi00219":{"vnsostk":"Действующий","nksost":1}},)"
        R"({"ngrn":190000025,"vfn":"ЧУП \"Василёк\"","nsi00219":{"vnsostk":"Ликвидирован","nksost":2}}])";
    // "},{" occurs once in the text, between the two hits, so each variant gets exactly one break,
    // and it lies outside the strings. The JSON means the same in all of them.
    QByteArray crLf = compact;
    crLf.replace("},{", "},\r\n{");
    QByteArray lf = compact;
    lf.replace("},{", "},\n{");
    QTest::newRow("compact") << compact << json << true;
    QTest::newRow("CR LF breaks") << crLf << json << true;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + compact << json << true;
    QTest::newRow("LF breaks") << lf << json << false;
    // A CR LF between hits leaves the bytes as sent, but the same break at the very end does not.
    QTest::newRow("break at the end") << compact + "\r\n" << json << false;
    // The content type says only utf-16 without a byte order, so the encoder writes the mark that
    // tells it.
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16 = toUtf16(QString::fromUtf8(compact));
    QTest::newRow("UTF-16") << utf16 << QByteArray("application/json; charset=utf-16") << false;
}

// The memo carries the answer to the hand-over: the answer's own bytes, shared, when it came as UTF-8
// with no line breaks that the memo would rewrite; else the answer written out anew. Either way the
// list shows the same.
void NameSearchTest::memoCarriesTheAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, asSent);
    m_fixture.server().on(searchPath("x"), LoopbackServer::text(body, contentType));
    m_fixture.search(QStringLiteral("x"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));

    TTabbedForm& window = m_fixture.window();
    // Checked before the two cases part, because the list must not depend on which way the memo
    // was filled. The second hit is read since it comes after the inserted break.
    QCOMPARE(window.searchPage()->ListView1->itemCount(), 2);
    QCOMPARE(window.searchPage()->ListView1->objectText(1, "Text4"), QStringLiteral("ЧУП \"Василёк\""));
    QCOMPARE(window.searchPage()->ListView1->objectText(1, "Text7"), QStringLiteral("Ликвидирован"));
    const QByteArray memo = window.searchPage()->Memo1->textUtf8();
    if (asSent) {
        // The byte order mark is three bytes long and is not part of the text, so the memo is
        // expected to start right after it.
        QCOMPARE(memo, body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body);
        QCOMPARE(memo.constData(), window.searchPage()->RESTResponse->JSONTextUtf8().constData());
    } else {
        // The expected text comes from the response's own parsed value, so this ties the memo to
        // the formatter's layout without spelling that layout out here.
        QCOMPARE(memo, Json::formatIndentedUtf8(*window.searchPage()->RESTResponse->JSONValue()));
    }
}

void NameSearchTest::statusColors_data()
{
    QTest::addColumn<QByteArray>("status"); // the nsi00219 member
    QTest::addColumn<quint32>("color");     // 0: none of the status colors
    // Marks rows where the exact color does not matter, only that it is none of the three above.
    const quint32 uncolored = 0;
    QTest::newRow("active, code 1") << QByteArray(R"({"vnsostk": "Действующий", "nksost": 1})") << green;
    // The same text as the first row, but code 2 makes it red: the code outweighs a text that says
    // active.
    QTest::newRow("active, code 2") << QByteArray(R"({"vnsostk": "Действующий", "nksost": 2})") << red;
    QTest::newRow("active, code 3") << QByteArray(R"({"vnsostk": "Действующий", "nksost": "3"})") << orangeRed;
    QTest::newRow("code 4") << QByteArray(R"({"vnsostk": "Реорганизуется", "nksost": "4"})") << orangeRed;
    QTest::newRow("code 5") << QByteArray(R"({"vnsostk": "Исключён", "nksost": 5})") << red;
    // Code 1 alone does not give green. The text must match exactly as well, so another letter
    // case or one extra blank, as in the next row, leaves the cell without a status color.
    QTest::newRow("other letter case") << QByteArray(R"({"vnsostk": "действующий", "nksost": 1})") << uncolored;
    QTest::newRow("trailing blank") << QByteArray(R"({"vnsostk": "Действующий ", "nksost": 1})") << uncolored;
    QTest::newRow("code as number 2") << QByteArray(R"({"vnsostk": "Ликвидирован", "nksost": 2})") << red;
}

void NameSearchTest::statusColors()
{
    QFETCH(QByteArray, status);
    QFETCH(quint32, color);
    // The row's status record is set into an otherwise minimal hit; the closing "}]" ends the hit
    // and the array.
    m_fixture.server().on(searchPath("x"),
                          LoopbackServer::text(R"([{"ngrn": 190000017, "nsi00219": )" + status + "}]", json));
    m_fixture.search(QStringLiteral("x"));
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
    const quint32 shown = m_fixture.window().searchPage()->ListView1->objectColor(0, "Text7");
    // With the marker 0 the test only rules out green, red and orange-red, so the list's default
    // color may change without breaking these rows.
    if (color != 0)
        QCOMPARE(shown, color);
    else
        QVERIFY(shown != green && shown != red && shown != orangeRed);
}

// Each column has its own longest length, and what goes beyond it is dropped from the end without
// failing the search: 800 letters become 750, 600 become 500 and 23 digits become 20.
void NameSearchTest::overLongValuesAreCut()
{
    // Cyrillic letters take two bytes each in UTF-8, so this name is 1600 bytes long. Getting 750
    // letters back shows that the limit counts characters, not bytes.
    const QString longName = QString(800, QChar(u'Я'));
    const QString longStatus = QString(600, QChar(u'С'));
    const QByteArray body =
        QStringLiteral(R"([{"ngrn": "12345678901234567890123", "vnaim": "%1", "dfrom": "2003-02-12T22:00",
        "nsi00219": {"vnsostk": "%2"}}])")
            .arg(longName, longStatus)
            .toUtf8();
    m_fixture.server().on(searchPath("x"), LoopbackServer::text(body, json));
    m_fixture.search(QStringLiteral("x"));
    ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->objectText(0, "Text2"), longName.left(750));
    QCOMPARE(list->objectText(0, "Text7"), longStatus.left(500));
    // This stamp has neither seconds nor an offset. It keeps its own day, where the full stamp for
    // the same time, 22:00 with +00:00, would show as the 13th.
    QCOMPARE(list->objectText(0, "Text5"), QStringLiteral("2003-02-12"));
    QCOMPARE(list->objectText(0, "Text1"), QStringLiteral("12345678901234567890"));
}

// Hits share stamps, within a column and across the two; each cell shows its own stamp's day, also
// where a stamp differs from one met before by an hour, and a long text that is no date stays.
void NameSearchTest::repeatedStampsShowTheirDays()
{
    const QByteArray body = R"([
 {"ngrn": 1, "dfrom": "2003-02-12T22:00:00.000+00:00", "dto": "2019-11-30T21:00:00.000+00:00"},
 {"ngrn": 2, "dfrom": "2003-02-12T22:00:00.000+00:00", "dto": "2003-02-12T22:00:00.000+00:00"},
 {"ngrn": 3, "dfrom": "2003-02-12T21:00:00.000+00:00", "dto": "не дата, а длинный текст"},
 {"ngrn": 4, "dfrom": "2003-02-12T22:00:00.000+00:00", "dto": "не дата, а длинный текст"},
 {"ngrn": 5, "dfrom": "2003-02-13", "dto": "2019-11-30T21:00:00.000+00:00"}
])";
    m_fixture.server().on(searchPath("x"), LoopbackServer::text(body, json));
    m_fixture.search(QStringLiteral("x"));
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));

    ListView* list = m_fixture.window().searchPage()->ListView1;
    // Minsk was at UTC+2 in February 2003: 22:00 UTC is midnight on the 13th, while the third
    // hit's 21:00 is still 23:00 on the 12th. The fifth hit sends a bare date, which is shown
    // unchanged.
    const QStringList dfrom = {"2003-02-13", "2003-02-13", "2003-02-12", "2003-02-13", "2003-02-13"};
    const QStringList dto = {"2019-12-01", "2003-02-13", "не дата, а длинный текст", "не дата, а длинный текст",
                             "2019-12-01"};
    QCOMPARE(list->itemCount(), dfrom.size());
    for (int i = 0; i < dfrom.size(); ++i) {
        QCOMPARE(list->objectText(i, "Text5"), dfrom.at(i));
        QCOMPARE(list->objectText(i, "Text6"), dto.at(i));
    }
    // The search box finds the days shown, not the stamps.
    typeText(list->searchBox(), QStringLiteral("2003-02-13"));
    // Hits 1, 2, 4 and 5 show this day. Hit 2 shows it in both columns and still counts once; hit
    // 3 shows the 12th.
    QCOMPARE(list->shownCount(), 4);
    // Typing adds to what is in the box, so it has to be emptied first.
    list->searchBox()->clear();
    typeText(list->searchBox(), QStringLiteral("T22:00"));
    QCOMPARE(list->shownCount(), 0);
}

// After a failure the old hits stay, but Label3 depends on the kind of failure: it comes back when
// the body cannot be read as an answer and stays hidden on the server error.
void NameSearchTest::failedSearchKeepsTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("spacerShown"); // Label3 after the failure
    QTest::newRow("HTML error page") << 200 << QByteArray("<html><body>Ошибка</body></html>") << searchError << true;
    // A 404 is reported with the same text as an unreadable page sent with 200, not with its
    // status line.
    QTest::newRow("404 with HTML") << 404 << QByteArray("<html>Not Found</html>") << searchError << true;
    QTest::newRow("empty body") << 200 << QByteArray() << searchError << true;
    // The body is a valid empty answer on purpose: were it used despite the 503, the list would be
    // emptied. The message repeats the status line, including the reason phrase that the test's
    // handler sets.
    QTest::newRow("server error") << 503 << QByteArray("[]") << QStringLiteral("HTTP/1.1 503 Service Unavailable.")
                                  << false;
}

void NameSearchTest::failedSearchKeepsTheList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, spacerShown);
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    // The handler refers to this function's local variables, so "bad" may be requested only while
    // the function runs.
    m_fixture.server().on(searchPath("bad"), [&](const RecordedRequest&) {
        LoopbackServer::Reply reply = LoopbackServer::text(body, "text/html; charset=utf-8");
        reply.status = status;
        reply.reason = status == 503 ? "Service Unavailable" : status == 404 ? "Not Found" : "OK";
        return reply;
    });
    // A good search comes first, so that there are hits to keep and Label3 is already hidden when
    // the failure arrives.
    m_fixture.search(QStringLiteral("Ромашка"));
    m_fixture.search(QStringLiteral("bad"));
    // QTRY_COMPARE repeats the comparison while events are processed, so the box may also appear
    // after search() has returned.
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{message});

    ListView* list = m_fixture.window().searchPage()->ListView1;
    QCOMPARE(list->itemCount(), 3);
    QCOMPARE(list->objectText(1, "Text1"), QStringLiteral("190000025"));
    QCOMPARE(list->objectColor(0, "Text7"), green);
    QCOMPARE(list->objectColor(1, "Text7"), red);
    // The table must keep its rows too, not just the list drawn from it.
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), 3);
    QCOMPARE(m_fixture.window().searchPage()->Label3->isVisibleTo(&m_fixture.window()), spacerShown);
}

void NameSearchTest::searchBox()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    m_fixture.search(QStringLiteral("Ромашка"));
    ListView* list = m_fixture.window().searchPage()->ListView1;
    QLineEdit* box = list->searchBox();
    QVERIFY(box);

    // Replaces the search text by typing, as a user would, and returns how many hits remain. The
    // text stays in the box afterwards, so a later search is filtered by it.
    const auto shownFor = [&](const QString& text) {
        box->clear();
        typeText(box, text);
        return list->shownCount();
    };
    QCOMPARE(shownFor(QStringLiteral("  ромашка  ")), 2); // trimmed, lower case
    // The hyphen and digit count as part of the text, so only the second hit is left.
    QCOMPARE(shownFor(QStringLiteral("РОМАШКА-2")), 1);
    QCOMPARE(shownFor(QStringLiteral("2")), 2);      // the third hit has no 2 anywhere
    QCOMPARE(shownFor(QStringLiteral("ликвид")), 2); // status texts count
    // Blanks alone are trimmed to nothing, and an empty search text hides no hit.
    QCOMPARE(shownFor(QStringLiteral("   ")), 3);
    QCOMPARE(shownFor(QStringLiteral("нет такого")), 0);
    // "е" finds "ё", whatever the case: "василек" finds "Василёк".
    QCOMPARE(shownFor(QStringLiteral("василек")), 1);
    QCOMPARE(shownFor(QStringLiteral("ВАСИЛЕК")), 1);

    // The search text stays across searches and applies to the new list.
    box->clear();
    // Typed before the next search to show that a new answer is filtered at once: three items
    // arrive and only the one with this name is shown.
    typeText(box, QStringLiteral("василёк"));
    m_fixture.search(QStringLiteral("Ромашка"));
    QCOMPARE(box->text(), QStringLiteral("василёк"));
    QCOMPARE(list->itemCount(), 3);
    QCOMPARE(list->shownCount(), 1);

    // The hidden status code counts as well.
    m_fixture.server().on(searchPath("code"), LoopbackServer::text(R"([{"ngrn": "100", "nsi00219": {"nksost": 2}},
                                                              {"ngrn": "100", "nsi00219": {"nksost": 1}}])",
                                                                   json));
    m_fixture.search(QStringLiteral("code"));
    // Both hits have the number 100, which holds no 2, so only the status code can tell them
    // apart.
    QCOMPARE(shownFor(QStringLiteral("2")), 1);
    // shownItem() turns a position among the shown hits into the item index that objectText()
    // takes; the two differ as soon as a hit is hidden.
    QCOMPARE(list->objectText(list->shownItem(0), "Text8"), QStringLiteral("2"));
}

// A search box that hides every hit says so beside the list; otherwise the words are not there.
void NameSearchTest::noHitsAreSaid()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    m_fixture.search(QStringLiteral("Ромашка"));
    ListView* list = m_fixture.window().searchPage()->ListView1;
    // The label is found by its object name, so that name has to stay as it is in the list's code.
    QLabel* note = list->findChild<QLabel*>(QStringLiteral("noHitsNote"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(), QStringLiteral("ничего не найдено"));
    // The cases alternate between hits and none, so the words must go away again as well as
    // appear. "ромашкаа" is one letter too long to match.
    const QList<std::pair<QString, bool>> cases = {{QString(), false},
                                                   {QStringLiteral("нет такого"), true},
                                                   {QStringLiteral("ромашка"), false},
                                                   {QStringLiteral("ромашкаа"), true},
                                                   {QStringLiteral("   "), false}};
    for (const auto& [text, said] : cases) {
        list->searchBox()->clear();
        typeText(list->searchBox(), text);
        QVERIFY2(note->isVisibleTo(&m_fixture.window()) == said, qPrintable(text));
    }
    // A new answer under the same search text is judged anew.
    list->searchBox()->clear();
    // This finds the third hit, so the words are hidden before the next search.
    typeText(list->searchBox(), QStringLiteral("василек"));
    QVERIFY(!note->isVisibleTo(&m_fixture.window()));
    m_fixture.server().on(searchPath("Лютик"),
                          LoopbackServer::text(R"([{"ngrn": 190000041, "vfn": "ООО \"Лютик\""}])", json));
    // Nothing is typed here. The words must appear because the new answer's only hit does not
    // match the text still in the box.
    m_fixture.search(QStringLiteral("Лютик"));
    QVERIFY(note->isVisibleTo(&m_fixture.window()));
}

void NameSearchTest::pickRunsTheLookup()
{
    // The number has ten digits, one more than the lookup sends, to show that a pick shortens it.
    m_fixture.server().on(searchPath("x"),
                          LoopbackServer::text(R"([{"ngrn": "1900000171", "vnaim": "ООО \"Десять\""}])", json));
    m_fixture.server().on("/grp/getData", LoopbackServer::text("<ROWSET><ROW><VUNP>190000017</VUNP></ROW></ROWSET>",
                                                               "text/xml; charset=utf-8"));
    m_fixture.search(QStringLiteral("x"));
    QVERIFY(!m_fixture.window().lookupPage()->EditButton1->isEnabled());

    QListView* view = m_fixture.window().searchPage()->ListView1->listView();
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the view itself.
    const QRect itemRect = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, itemRect.center());

    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QStringLiteral("190000017"));
    QCOMPARE(m_fixture.window().TabControl1->currentIndex(), 0);
    QVERIFY(!m_fixture.window().lookupPage()->EditButton1->isEnabled());
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    // The request already carries nine digits, so the number was cut before the lookup was sent
    // and not merely replaced by the VUNP in the answer.
    QCOMPARE(m_fixture.server().requests().last().target, QByteArray("/grp/getData?unp=190000017"));
    // The lookup's reset leaves the list and its table alone.
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), 1);
}

void NameSearchTest::pickWithFailingLookup()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    m_fixture.server().on("/grp/getData", LoopbackServer::status(404, "Not Found"));
    m_fixture.search(QStringLiteral("Ромашка"));
    // Switched on by hand, so that the check at the end can tell whether the failed lookup turned
    // it off.
    m_fixture.window().lookupPage()->EditButton1->setEnabled(true);

    QListView* view = m_fixture.window().searchPage()->ListView1->listView();
    // Row 1 is the second hit, 190000025.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());

    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{notFound});
    // The field and the tab stay as the pick left them.
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QStringLiteral("190000025"));
    QCOMPARE(m_fixture.window().TabControl1->currentIndex(), 0);
    QVERIFY(m_fixture.window().lookupPage()->EditButton1->isEnabled());
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 3);
}

void NameSearchTest::enterInTheNameFieldSearches()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    TTabbedForm& window = m_fixture.window();
    window.searchPage()->Edit2->setFocus();
    typeText(window.searchPage()->Edit2, QStringLiteral("Ромашка"));
    QTest::keyClick(window.searchPage()->Edit2, Qt::Key_Return);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    // Exactly one request: the key must not start the search twice, for instance through both the
    // field and the button.
    QCOMPARE(m_fixture.server().requests().size(), 1);
    QCOMPARE(m_fixture.server().requests().first().target, searchPath("Ромашка"));
    QCOMPARE(window.searchPage()->ListView1->itemCount(), 3);
    // The button never takes the focus, so it stays in the name field when the button is clicked.
    QCOMPARE(window.searchPage()->EditButton2->focusPolicy(), Qt::NoFocus);
}

// The keyboard reaches the list from the search box; Down makes the first hit current, a second Down
// the next one.
void NameSearchTest::keyOnAnItemPicksIt_data()
{
    QTest::addColumn<int>("key");
    // How often Down is pressed. The row reached is one less, since the first press lands on row
    // 0.
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("number");
    QTest::newRow("Return on the second hit") << int(Qt::Key_Return) << 2 << "190000025";
    QTest::newRow("keypad Enter on the first hit") << int(Qt::Key_Enter) << 1 << "190000017";
    QTest::newRow("Space on the third hit") << int(Qt::Key_Space) << 3 << "190000033";
}

void NameSearchTest::keyOnAnItemPicksIt()
{
    QFETCH(int, key);
    QFETCH(int, downs);
    QFETCH(QString, number);
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    m_fixture.server().on("/grp/getData",
                          LoopbackServer::text("<ROWSET><ROW><VUNP>" + number.toLatin1() + "</VUNP></ROW></ROWSET>",
                                               "text/xml; charset=utf-8"));
    TTabbedForm& window = m_fixture.window();
    m_fixture.search(QStringLiteral("Ромашка"));

    QListView* view = window.searchPage()->ListView1->listView();
    view->setFocus();
    // Without a current item the first Down goes to row 0. Were one left from before, the presses
    // would count from there and the wrong hit would be picked.
    view->setCurrentIndex(QModelIndex());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), downs - 1);
    // A real keypad Enter arrives with the keypad modifier, so the test sends it that way too.
    QTest::keyClick(view, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    // The same number is checked at each stage: in the field, in the record shown from the answer
    // and in the request.
    QCOMPARE(window.lookupPage()->Edit1->text(), number);
    QCOMPARE(window.TabControl1->currentIndex(), 0);
    QCOMPARE(window.lookupPage()->VUNP->text(), number);
    QCOMPARE(m_fixture.server().requests().last().target, "/grp/getData?unp=" + number.toLatin1());
}

// Closing the window must release the data of the last search without a message box, also when the
// page was filled more than once.
void NameSearchTest::closingAfterSearchesEndsQuietly()
{
    m_fixture.server().on(searchPath("Ромашка"), LoopbackServer::text(threeHits, json));
    m_fixture.search(QStringLiteral("Ромашка"));
    m_fixture.search(QStringLiteral("Ромашка"));
    QCOMPARE(m_fixture.server().requests().size(), 2); // nothing is cached
    // The adapter must hold an answer before the close, or finding none afterwards would prove
    // nothing.
    QVERIFY(m_fixture.window().searchPage()->RESTResponseDataSetAdapter->ResponseJSON() != nullptr);
    // close() returns true only if the window accepted it. The window object must outlive the
    // close, since its page is read below.
    QVERIFY(m_fixture.window().close());
    QVERIFY(m_fixture.window().searchPage()->RESTResponseDataSetAdapter->ResponseJSON() == nullptr);
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), 0);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the class; without it the program would not link.
VECTRIS_TEST_MAIN(NameSearchTest)
#include "tst_namesearch.moc"
