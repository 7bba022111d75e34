// Answers of 200 MB, below the bound the transport keeps (MaxAnswerBodyBytes), and a gzip body that
// inflates past it: the window survives them and shows what the services' rules make of them. Each
// test prints what the answer cost: the time from the click to the result, and the peak memory of
// the process meanwhile (of that, the loopback server holds the answer once: it sends from its route's copy).
#include "app/TabbedTemplate.h"
#include "platform/listview/ListView.h"
#include "platform/net/HttpTransport.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/Gzip.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

namespace
{
// The product is 209715200, which still fits an int, so it is exact before it is widened to
// qsizetype.
constexpr qsizetype AnswerSize = 200 * 1024 * 1024;
const QByteArray searchPrefix = "/api/v2/egr/getShortInfoByRegName/";

// Peak resident memory since the last reset, in MB.
qint64 peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // -1 stands for "not known", here and when no line matches. It only reaches the printed
    // figures; no test checks it.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this figure in kB behind padding: "VmHWM:   409600 kB" loses its
        // six-character label, is trimmed to "409600 kB", and the first word divided by 1024 gives
        // 400.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux set the peak back to the current resident size. QFile
// buffers the write, and its destructor flushes it on return. If the file cannot be opened, the
// old peak stays and the next figure covers the whole run so far.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Runs the action and reports its time and the peak memory it reached.
void measured(const char* what, const std::function<void()>& action)
{
    resetPeak();
    // Read right after the reset, the peak equals the memory in use now, so this is the baseline
    // for the figure after the action.
    const qint64 before = peakMegabytes();
    QElapsedTimer timer;
    timer.start();
    action();
    qInfo("%s: %lld ms, peak memory %lld MB (%lld MB before)", what, timer.elapsed(), peakMegabytes(), before);
}

// Builds a JSON array of at least the given size. The size is tested before a record is added, so
// the last one runs past it; the spare 1024 bytes hold that record and the closing bracket without
// another allocation.
QByteArray hits(qsizetype size)
{
    QByteArray body;
    body.reserve(size + 1024);
    body += '[';
    for (int i = 0; body.size() < size; ++i) {
        if (i > 0)
            body += ",\n";
        // The hit at position i carries the number 190000000 + i, so a row's expected text follows
        // from its index. At more than 200 bytes a record, 200 MB stay far from overflowing i.
        body += "{\"ngrn\": " + QByteArray::number(190000000 + i)
                + ", \"vnaim\": \"Общество с ограниченной ответственностью \\\"Ромашка " + QByteArray::number(i)
                + "\\\"\", \"vn\": \"ООО \\\"Ромашка\\\"\", \"dfrom\": \"2003-02-12T22:00:00.000+00:00\", "
                  "\"dto\": null, \"nsi00219\": {\"vnsostk\": \"Действующий\", \"nsi00219\": 33512, \"nksost\": 1}}";
    }
    body += ']';
    return body;
}
// A gzip body of a few hundred kilobytes that inflates to more zeros than an answer may have.
QByteArray gzipBombBody()
{
    const QByteArray megabyte(1024 * 1024, '\0');
    // Shifting by 20 turns the bound into whole megabytes: a bound of 256 MB would give 256 + 16 =
    // 272 blocks. Should the bound not be a whole number of megabytes, the rounding loses less
    // than one block, and the 16 extra still carry the body past it.
    return gzippedRepeats(megabyte, (MaxAnswerBodyBytes >> 20) + 16, Z_BEST_COMPRESSION);
}
} // namespace

// Qt Test runs init() and cleanup() around each test slot, so no route, list or message box
// carries over from one test to the next.
class LargeAnswersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void taxpayerRecordInLargeAnswer();
    void largeAnswerThatIsNoJson();
    void largeListOfHits();
    void gzipBomb();

private:
    WindowFixture m_fixture;
};

void LargeAnswersTest::init()
{
    QVERIFY(m_fixture.start());
}

void LargeAnswersTest::cleanup()
{
    m_fixture.stop();
}

void LargeAnswersTest::taxpayerRecordInLargeAnswer()
{
    // The record after 200 MB of other elements: it is found and shown.
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><PAD>";
    // The filler stands before the ROW element, so the record is only reached once all 200 MB have
    // been read.
    body += QByteArray(AnswerSize, 'x');
    body += "</PAD><ROW><VUNP>190000017</VUNP><VNAIMK>ООО &quot;Ромашка&quot;</VNAIMK><VKODS>Действующий</VKODS>"
            "</ROW></ROWSET>";
    m_fixture.server().on("/grp/getData", LoopbackServer::text(body, "text/xml; charset=utf-8"));
    // Lets go of the test's own hold on the bytes before measuring; otherwise they could count
    // twice in the peak.
    body.clear();

    measured("taxpayer answer of 200 MB", [&] { m_fixture.lookUp(QStringLiteral("190000017")); });
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    QCOMPARE(m_fixture.window().lookupPage()->VNAIMK->text(), QStringLiteral("ООО \"Ромашка\""));
    QCOMPARE(m_fixture.window().lookupPage()->VKODS->text(), QStringLiteral("Действующий"));
    // The answer has no VPADRES element, and a missing field shows a dash.
    QCOMPARE(m_fixture.window().lookupPage()->VPADRES->text(), QStringLiteral("-"));
    QVERIFY(m_fixture.window().lookupPage()->WebBrowser1->URL().endsWith(QStringLiteral("190000017")));
}

void LargeAnswersTest::largeAnswerThatIsNoJson()
{
    m_fixture.window().TabControl1->setCurrentIndex(1);
    m_fixture.server().on(searchPrefix + "good", LoopbackServer::text("[{\"ngrn\": 190000017, \"nsi00219\": "
                                                                      "{\"vnsostk\": \"Действующий\", \"nksost\": 1}}]",
                                                                      "application/json"));
    // A good search first, so that the failure below has a hit in the list to leave alone.
    m_fixture.search(QStringLiteral("good"));
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);

    QByteArray page = "<html><body>";
    page += QByteArray(AnswerSize, ' ');
    page += "</body></html>";
    m_fixture.server().on(searchPrefix + "big", LoopbackServer::text(page, "text/html; charset=utf-8"));
    page.clear();
    measured("search answer of 200 MB, no JSON", [&] { m_fixture.search(QStringLiteral("big")); });
    // Retries for a few seconds, since the box may be recorded only after search() has returned.
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{searchError});
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
    QCOMPARE(m_fixture.window().searchPage()->ListView1->objectText(0, "Text1"), QStringLiteral("190000017"));
}

void LargeAnswersTest::largeListOfHits()
{
    m_fixture.window().TabControl1->setCurrentIndex(1);
    QByteArray body = hits(AnswerSize);
    // Each record has the quoted key once, so this counts the hits. It has to happen before the
    // body is cleared.
    const int count = static_cast<int>(body.count("\"ngrn\""));
    m_fixture.server().on(searchPrefix + "big", LoopbackServer::text(body, "application/json; charset=utf-8"));
    body.clear();

    measured("search answer of 200 MB of hits", [&] { m_fixture.search(QStringLiteral("big")); });
    QVERIFY2(m_fixture.boxes().boxes().isEmpty(), qPrintable(m_fixture.boxes().texts().join(" / ")));
    qInfo("%d hits", count);
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), count);
    QCOMPARE(m_fixture.window().searchPage()->FDMemTable1->rowCount(), count);
    QCOMPARE(m_fixture.window().searchPage()->ListView1->objectText(count - 1, "Text1"),
             QString::number(190000000 + count - 1));

    // The window stays usable: a small search replaces the list.
    m_fixture.server().on(searchPrefix + "small", LoopbackServer::text("[{\"ngrn\": 1}]", "application/json"));
    measured("next search after it", [&] { m_fixture.search(QStringLiteral("small")); });
    QCOMPARE(m_fixture.window().searchPage()->ListView1->itemCount(), 1);
}

void LargeAnswersTest::gzipBomb()
{
    const QByteArray bomb = gzipBombBody();
    qInfo("gzip body of %lld bytes", static_cast<long long>(bomb.size()));
    LoopbackServer::Reply reply = LoopbackServer::text(bomb, "text/xml; charset=utf-8");
    // This header is what tells the client to inflate the body; without it the compressed bytes
    // would be taken as the XML itself.
    reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    m_fixture.server().on("/grp/getData", reply);
    measured("gzip body that inflates past the bound", [&] { m_fixture.lookUp(QStringLiteral("190000017")); });
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{QStringLiteral("Error decompressing data.")});
    // Nothing of the partly inflated body may reach the record, so the number shows a dash.
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("-"));
}

VECTRIS_TEST_MAIN(LargeAnswersTest)
#include "tst_largeanswers.moc"
