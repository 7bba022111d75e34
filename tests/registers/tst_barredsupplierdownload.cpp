/*
 * Runs the download of a paged register against a loopback HTTP server and checks which pages it
 * asks for, how many requests overlap and what copy it leaves behind. serve() makes up the pages,
 * a RegisterService built from loopbackSettings() leads the download to that server, and
 * pagesAsked() reads back what was requested. The tests share one pattern: put signal spies on the
 * download, call start(), wait for a signal, then compare rows, signals and recorded requests with
 * numbers worked out from the arguments of serve().
 */
#include "registers/BarredSupplierDownload.h"
#include "registers/BarredSupplierIndex.h"
#include "registers/RegisterService.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace
{
const QByteArray PagePath = "/directory/api/v1/locked_suppliers/page";
constexpr int WaitMs = 20000;

// A parameter that is absent or no number gives 0, as toInt() does, so a request without "page"
// would count as one for page 0.
int queryNumber(const RecordedRequest& request, const QString& name)
{
    return QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(name).toInt();
}

// `pages` pages of `size` rows each but the last, which has one; the first row of each page gives its
// number as text with blanks, the others as numbers; row 1 of page 1 has been taken off the register.
void serve(LoopbackServer& server, int pages, int size, int delayMs, bool totals = true)
{
    // Captured by value, because serve() has returned and its parameters are gone by the time a
    // request is answered.
    server.on(PagePath, [=](const RecordedRequest& request) {
        const int page = queryNumber(request, QStringLiteral("page"));
        QByteArray rows;
        // With 3 pages of 40 this gives 40, 40 and 1 rows, and 0 for a page past the end. The
        // single row makes the last page short, which is the only sign of the end when the totals
        // are left out.
        const int count = page < pages - 1 ? size : (page == pages - 1 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            // Numbers stay unique and rise in register order as long as a page has at most 100
            // rows: row 1 of page 1 is 190000101.
            const QByteArray number = QByteArray::number(190000000 + page * 100 + i);
            const QByteArray unp = i == 0 ? "\" " + number + " \"" : number;
            // Needs at least 3 pages of 2 rows; with fewer pages, page 1 is the last and has row 0
            // only.
            const QByteArray removed = page == 1 && i == 1 ? "1552597200000" : "null";
            rows += (i ? "," : "") + QByteArray(R"({"providerunp": )") + unp + R"(, "name": "Поставщик )" + number
                    + R"(", "adddate": 1045087200000, "deldate": )" + removed + R"(, "uuid": "u)" + number
                    + R"(", "chainUuid": "c)" + number + "\"}";
        }
        QByteArray body = "{\"content\": [" + rows + "]";
        // For 3 pages of 40 the total is 2 * 40 + 1 = 81 rows.
        if (totals)
            body += ", \"totalPages\": " + QByteArray::number(pages)
                    + ", \"totalElements\": " + QByteArray::number((pages - 1) * size + 1);
        LoopbackServer::Reply reply = LoopbackServer::text(body + "}", "application/json");
        reply.delayBeforeMs = delayMs;
        return reply;
    });
}

// Keeps the order of the server's record and repeats, so a page asked twice shows up twice.
QList<int> pagesAsked(const LoopbackServer& server)
{
    QList<int> pages;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path() == PagePath)
            pages << queryNumber(request, QStringLiteral("page"));
    }
    return pages;
}
} // namespace

// The copy of the register of barred suppliers: every page once, the first alone, the rest within the
// limit per host, and nothing more once cancelled.
class BarredSupplierDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void threePages()
    {
        LoopbackServer server;
        serve(server, 3, 40, 0);
        auto service = std::make_shared<RegisterService>(loopbackSettings(server));
        BarredSupplierDownload download(service);
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        QSignalSpy failed(&download, &BarredSupplierDownload::failed);
        download.start();
        // wait() counts only a signal emitted while it runs, so start() has to return before the
        // download finishes.
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(failed.count(), 0);
        QVERIFY(!download.isRunning());

        QList<int> pages = pagesAsked(server);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages.first(), 0);
        // Only page 0 has a fixed place, being asked before the rest. The others may overlap and
        // reach the server in either order, so they are sorted before the comparison.
        std::sort(pages.begin(), pages.end());
        QCOMPARE(pages, QList<int>({0, 1, 2}));
        for (const RecordedRequest& request : server.requests())
            QCOMPARE(queryNumber(request, QStringLiteral("size")), 40);

        const BarredSupplierCopy& copy = download.copy();
        QCOMPARE(copy.rows.size(), 81);
        QVERIFY(copy.takenAt.isValid());
        QCOMPARE(copy.takenAt.timeSpec(), Qt::UTC);
        // In the register's order, whichever page came first.
        QCOMPARE(copy.rows.at(0).number, QStringLiteral("190000000"));
        // Page 0 fills rows 0 to 39, so row 40 is the first of page 1 and row 80 the only one of
        // page 2.
        QCOMPARE(copy.rows.at(40).number, QStringLiteral("190000100"));
        QCOMPARE(copy.rows.at(80).number, QStringLiteral("190000200"));

        const BarredSupplierIndex index(copy);
        QCOMPARE(index.lookUp(QStringLiteral("190000001")).size(), 1);
        QVERIFY(index.isBarred(QStringLiteral("190000100"))); // given as text with blanks
        const QList<BarredSupplier> removed = index.lookUp(QStringLiteral("190000101"));
        QCOMPARE(removed.size(), 1);
        QVERIFY(!removed.first().barred);
        QCOMPARE(removed.first().removed, QDate(2019, 3, 15));
        QCOMPARE(removed.first().added, QDate(2003, 2, 13));
    }

    void keepsTheLimitPerHost()
    {
        LoopbackServer server;
        // The 60 ms delay keeps requests open long enough to overlap; with instant answers the
        // limit would hardly be tried. The page size of 2 is repeated as the last argument of the
        // download.
        serve(server, 9, 2, 60);
        Settings settings = loopbackSettings(server);
        settings.requestsPerHost = 2;
        auto service = std::make_shared<RegisterService>(settings);
        BarredSupplierDownload download(service, nullptr, 2);
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        QSignalSpy progress(&download, &BarredSupplierDownload::progress);
        download.start();
        // The first page alone.
        QVERIFY(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, WaitMs));
        // The answer to page 0 is still held back here, so a second page asked at once would raise
        // the count to 2.
        QCOMPARE(server.mostInFlight(), 1);
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(pagesAsked(server).size(), 9);
        QVERIFY2(server.mostInFlight() <= 2, qPrintable(QString::number(server.mostInFlight())));
        // One signal for each page, the second argument being the total of pages. The rows are 8 *
        // 2 + 1 = 17.
        QCOMPARE(progress.count(), 9);
        QCOMPARE(progress.last().at(1).toInt(), 9);
        QCOMPARE(download.copy().rows.size(), 17);
    }

    void withoutTotalsPagesUntilOneComesShort()
    {
        LoopbackServer server;
        serve(server, 3, 5, 0, false);
        auto service = std::make_shared<RegisterService>(loopbackSettings(server));
        BarredSupplierDownload download(service, nullptr, 5);
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        download.start();
        QVERIFY(finished.wait(WaitMs));
        // Compared unsorted: without totals a page is asked only after the one before it proved
        // full. Page 2 brings 1 row instead of 5 and ends the run, so page 3 is never asked.
        QCOMPARE(pagesAsked(server), QList<int>({0, 1, 2}));
        QCOMPARE(download.copy().rows.size(), 11);
    }

    void aPageThatFailsFailsTheCopy()
    {
        LoopbackServer server;
        serve(server, 3, 40, 0);
        auto service = std::make_shared<RegisterService>(loopbackSettings(server));
        BarredSupplierDownload download(service);
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        download.start();
        QVERIFY(finished.wait(WaitMs));
        const QDateTime before = download.copy().takenAt;

        // Takes the place of the handler set by serve(), so the second run of the same download
        // meets an error at its first page.
        server.on(PagePath, LoopbackServer::status(500, "Internal Server Error"));
        QSignalSpy failed(&download, &BarredSupplierDownload::failed);
        download.start();
        QVERIFY(failed.wait(WaitMs));
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("500")));
        // Still the one signal from the first run; the failed run adds none.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!download.isRunning());
        // The copy of before stays.
        QCOMPARE(download.copy().takenAt, before);
        QCOMPARE(download.copy().rows.size(), 81);
    }

    void cancel()
    {
        LoopbackServer server;
        serve(server, 9, 2, 200);
        Settings settings = loopbackSettings(server);
        settings.requestsPerHost = 2;
        auto service = std::make_shared<RegisterService>(settings);
        BarredSupplierDownload download(service, nullptr, 2);
        QSignalSpy finished(&download, &BarredSupplierDownload::finished);
        QSignalSpy failed(&download, &BarredSupplierDownload::failed);
        QSignalSpy progress(&download, &BarredSupplierDownload::progress);
        download.start();
        QVERIFY(progress.wait(WaitMs)); // the first page is in; the next ones are asked
        download.cancel();
        QVERIFY(!download.isRunning());
        // What was asked before the cancel may still reach the server; no page after it is asked, since
        // no answer is heard any more. The download would have asked all nine.
        QVERIFY(QTest::qWaitFor([&] { return server.inFlight() == 0; }, WaitMs));
        // Longer than the 200 ms delay of an answer, so a page asked in reply to a late answer
        // would have been recorded by now.
        QTest::qWait(300);
        QVERIFY(server.inFlight() == 0);
        const QList<int> asked = pagesAsked(server);
        // Page 0 plus twice the limit of 2 makes at most 5 requests, and as pages are numbered
        // from 0 the highest can be page 4.
        QVERIFY2(asked.size() <= 1 + 2 * settings.requestsPerHost, qPrintable(QString::number(asked.size())));
        for (int page : asked)
            QVERIFY(page <= 2 * settings.requestsPerHost);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);
        // Only the signal waited for above: answers that come in after cancel() report no
        // progress. The copy is empty because no run of this download has finished.
        QCOMPARE(progress.count(), 1);
        QVERIFY(download.copy().isEmpty());
    }
};

// Starts a QCoreApplication, which gives the waits an event loop without needing a display.
QTEST_GUILESS_MAIN(BarredSupplierDownloadTest)
#include "tst_barredsupplierdownload.moc"
