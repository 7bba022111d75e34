/*
 * Runs the list check window against a loopback server that plays the tax portal, the state
 * register and the register of barred suppliers, and follows a supplier's bar into the column, the
 * verdict, the counts, the filter and the exported files. Before each test init() builds a server,
 * a service, an empty copy of the barred register and a window that share that service. A test
 * first sets the answer for the barred page, then calls checkText(), then waits on the checker,
 * and only then reads what is shown. The register lookups and the copy finish independently, so
 * most waits name both.
 */
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckModel.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/table/XlsxSheetReader.h"
#include "registers/RegisterService.h"
#include "storage/BarredCopy.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace
{
// The limit of one wait, not a fixed delay: qWaitFor() returns once its condition is true.
constexpr int WaitMs = 20000;
const QByteArray TaxPath = "/grp/getData";
// Ends in a slash because the number follows it directly; serveRegisters() cuts off this prefix to
// get the number.
const QByteArray RegisterPath = "/api/v2/egr/getShortInfoByRegNum/";
const QByteArray PagePath = "/directory/api/v1/locked_suppliers/page";

// Numbers with a right check digit: barred now, taken off in 2025, never in the register.
const QString Barred = QStringLiteral("100582333");
const QString Former = QStringLiteral("600032395");
const QString Never = QStringLiteral("191000015");
// Liquidated in the state register and barred as well.
const QString Gone = QStringLiteral("290000001");

// The handlers build each answer from the number asked for, so one pair of routes serves any list.
// The barred page is left out, as the tests need different answers for it.
void serveRegisters(LoopbackServer& server)
{
    server.on(TaxPath, [](const RecordedRequest& request) {
        // Drops the four characters of the parameter name, so "unp=100582333" gives "100582333".
        // It relies on the number being the first parameter.
        const QByteArray number = request.query().mid(4); // "unp="
        return LoopbackServer::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET><ROW><VUNP>" + number
                                        + "</VUNP><VNAIMK>ООО Альфа</VNAIMK><CKODSOST>1</CKODSOST>"
                                          "<VKODS>Действующий</VKODS></ROW></ROWSET>",
                                    "text/xml; charset=UTF-8");
    });
    server.onPrefix(RegisterPath, [](const RecordedRequest& request) {
        const QByteArray number = request.path().mid(RegisterPath.size());
        // Only the code changes for Gone; the word sent with it stays "Действующий", and the tax
        // answer is active too. Its verdict "исключён / ликвидирован" therefore has to come from
        // the code 2.
        const QByteArray code = number == Gone.toLatin1() ? "2" : "1";
        return LoopbackServer::text("{\"ngrn\":" + number
                                        + ",\"vn\":\"ООО Альфа\",\"dfrom\":\"2015-03-31T21:00:00.000+00:00\","
                                          "\"dto\":null,\"nsi00219\":{\"vnsostk\":\"Действующий\",\"nksost\":"
                                        + code + "}}",
                                    "application/json;charset=UTF-8");
    });
}

// Days are milliseconds since 1970 and fall on midnight at UTC+3. 1773262800000 is 21:00 UTC on 11
// March 2026, shown as 12.03.2026; Former's pair gives 01.06.2021 and 15.01.2025. A null deldate
// means still barred. Never is absent from the rows, which is what "нет в реестре" needs.
void serveBarred(LoopbackServer& server)
{
    const QByteArray rows = "{\"providerunp\": " + Barred.toLatin1()
                            + ", \"name\": \"ООО Альфа\", \"baseincl\": \"срыв поставки\", \"adddate\": 1773262800000,"
                              " \"deldate\": null, \"uuid\": \"a\", \"chainUuid\": \"a\"}, {\"providerunp\": "
                            + Former.toLatin1()
                            + ", \"name\": \"ООО Бета\", \"baseincl\": \"отказ\", \"adddate\": 1622494800000,"
                              " \"deldate\": 1736888400000, \"uuid\": \"b\", \"chainUuid\": \"b\"}, {\"providerunp\": "
                            + Gone.toLatin1()
                            + ", \"name\": \"ООО Гамма\", \"baseincl\": \"срыв\", \"adddate\": 1773262800000,"
                              " \"deldate\": null, \"uuid\": \"c\", \"chainUuid\": \"c\"}";
    // With totalPages at 1 one request brings the whole register, which is why
    // columnVerdictAndExport() can expect a count of exactly one.
    server.on(PagePath, LoopbackServer::text("{\"content\": [" + rows + "], \"totalPages\": 1}", "application/json"));
}

// Compares the path alone, so requests for the page that differ only in their query are counted
// together.
int requestsTo(const LoopbackServer& server, const QByteArray& path)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

// Gives null when the number is not in the list. The tests dereference the result directly, so ask
// only for numbers passed to the latest checkText(), and look the row up again after a new check.
const CheckRow* rowOf(const ListChecker& checker, const QString& number)
{
    for (const CheckRow& row : checker.rows()) {
        if (row.number == number)
            return &row;
    }
    return nullptr;
}
} // namespace

// The list check's column of the register of barred suppliers: from the program's copy, read once per
// check, taken into the verdict and the export.
class ListCheckProcurementTest : public QObject
{
    Q_OBJECT

private slots:
    // Each step needs the one before: the settings take the server's address, the copy takes the
    // service, and the window takes both.
    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        serveRegisters(*m_server);
        m_service = std::make_shared<RegisterService>(loopbackSettings(*m_server));
        StoreLocation location;
        // A new file for each test: 0.sqlite, 1.sqlite and so on. A copy kept from an earlier test
        // would spare the download, and both the request count and the failed download test would
        // go wrong.
        location.sqliteFile = m_folder.filePath(QStringLiteral("%1.sqlite").arg(m_files++));
        // The location is captured by value because the lambda outlives this function's local
        // variable.
        m_copy = std::make_unique<BarredCopy>(m_service, [location] { return location; });
        // The window gets a plain pointer to the copy and does not own it, so the copy must
        // outlive the window.
        m_window = std::make_unique<ListCheckWindow>(loopbackSettings(*m_server), nullptr, m_service, m_copy.get());
        m_window->show();
    }

    // The reverse of init(): the window goes before the copy it points to, and the server last.
    // The service is shared, so this reset only gives up the test's own hold on it.
    void cleanup()
    {
        m_window.reset();
        m_copy.reset();
        m_service.reset();
        m_server.reset();
    }

    // Checks the same three numbers in the model, then in both export formats. The exports hold
    // whatever list was checked last, so the order of the checks matters.
    void columnVerdictAndExport()
    {
        serveBarred(*m_server);
        QVERIFY(m_window->checkText(QStringList{Barred, Former, Never}.join(QLatin1Char(' '))));
        ListChecker& checker = m_window->checker();
        // Both conditions are needed: the checker can stop running while the copy is still on its
        // way, and the column would then be read too early.
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));

        const auto text = [&](const QString& number, int column) {
            return ListCheckModel::text(*rowOf(checker, number), column);
        };
        QCOMPARE(text(Barred, ListCheckModel::Procurement), QStringLiteral("в реестре с 12.03.2026"));
        QCOMPARE(text(Barred, ListCheckModel::VerdictColumn),
                 QStringLiteral("действует · не допускается к госзакупкам"));
        // A bar that has ended is told with both its days but leaves the verdict at plain
        // "действует"; only a current one adds to it.
        QCOMPARE(text(Former, ListCheckModel::Procurement), QStringLiteral("был в реестре с 01.06.2021 по 15.01.2025"));
        QCOMPARE(text(Former, ListCheckModel::VerdictColumn), QStringLiteral("действует"));
        QCOMPARE(text(Never, ListCheckModel::Procurement), QStringLiteral("нет в реестре"));
        QCOMPARE(ListCheckModel::headers().at(ListCheckModel::Procurement), QStringLiteral("Госзакупки"));

        // One download for the list, no request per number; a second check takes the copy kept.
        QCOMPARE(requestsTo(*m_server, PagePath), 1);
        // A shorter list, so this is a real second check; the page count staying at one shows that
        // the copy was used again.
        QVERIFY(m_window->checkText(Barred));
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));
        QCOMPARE(requestsTo(*m_server, PagePath), 1);
        // Brings back the three rows in their first order, which the line and cell positions below
        // depend on.
        QVERIFY(m_window->checkText(QStringList{Barred, Former, Never}.join(QLatin1Char(' '))));
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));

        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("итог.csv"));
        m_window->exportTo(csvPath);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
        // Fields are taken from the right, so the test holds whatever the columns before the last
        // two contain.
        QCOMPARE(lines.value(1).section(QLatin1Char(';'), -2), QStringLiteral("Госзакупки;Вывод"));
        QCOMPARE(lines.value(2).section(QLatin1Char(';'), -2),
                 QStringLiteral("в реестре с 12.03.2026;действует · не допускается к госзакупкам"));
        QCOMPARE(lines.value(4).section(QLatin1Char(';'), -2), QStringLiteral("нет в реестре;действует"));

        const QString xlsxPath = dir.filePath(QStringLiteral("итог.xlsx"));
        m_window->exportTo(xlsxPath);
        QFile xlsx(xlsxPath);
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        // Cells are looked up by reference. As in the csv, the stamp and the headers take the
        // first two rows, so H3 is Barred in the eighth column and I3 its verdict in the ninth.
        QHash<QString, QString> byReference;
        for (const XlsxCell& cell : XlsxSheetReader::readFirstSheet(xlsx.readAll()))
            byReference.insert(XlsxCell::reference(cell.row, cell.column), cell.text);
        QCOMPARE(byReference.value(QStringLiteral("H2")), QStringLiteral("Госзакупки"));
        QCOMPARE(byReference.value(QStringLiteral("H3")), QStringLiteral("в реестре с 12.03.2026"));
        QCOMPARE(byReference.value(QStringLiteral("H4")), QStringLiteral("был в реестре с 01.06.2021 по 15.01.2025"));
        QCOMPARE(byReference.value(QStringLiteral("I3")), QStringLiteral("действует · не допускается к госзакупкам"));
    }

    // A barred supplier that the registers call active is counted apart and has a filter of its own: it is
    // no longer among "действует", in the counts nor in that filter; one ending stays counted as ending.
    void barredCountedAndFilteredApart()
    {
        serveBarred(*m_server);
        QVERIFY(m_window->checkText(QStringList{Barred, Former, Never}.join(QLatin1Char(' '))));
        ListChecker& checker = m_window->checker();
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));
        // The label may be refreshed a little after the checker is done, hence the retry. The
        // three rows split into 2 active (Former and Never) and 1 barred, and the other groups
        // stay at 0.
        QTRY_COMPARE(m_window->counts()->text(),
                     QStringLiteral("проверено 3 из 3 · действует 2 · не допускается к госзакупкам 1 · ликвидация / "
                                    "банкротство 0 · прекратил деятельность 0 · прочие замечания 0 · не проверено 0"));
        QVERIFY(m_window->counts()->toolTip().contains(QStringLiteral("не допускается к госзакупкам: в реестре")));

        QComboBox* filter = m_window->verdictFilter();
        // Reads the model the table shows, after filtering, so the result is the numbers a user
        // would see, in their order.
        const auto shownNumbers = [&] {
            QStringList numbers;
            const QAbstractItemModel* shown = m_window->table()->model();
            for (int row = 0; row < shown->rowCount(); ++row)
                numbers << shown->index(row, ListCheckModel::Number).data().toString();
            return numbers;
        };
        filter->setCurrentIndex(filter->findText(QStringLiteral("не допускается к госзакупкам")));
        QCOMPARE(shownNumbers(), QStringList{Barred});
        filter->setCurrentIndex(filter->findText(QStringLiteral("действует")));
        QCOMPARE(shownNumbers(), (QStringList{Former, Never}));
        // The first entry is "все", so all three rows must come back.
        filter->setCurrentIndex(0);
        QCOMPARE(shownNumbers().size(), 3);
    }

    // A partner both liquidated and barred counts once, under the heavier word, and every count is the
    // number of rows its filter shows; the filter lists the counts heaviest first.
    void everyCountIsTheRowsOfItsFilter()
    {
        serveBarred(*m_server);
        // Barred with its last digit raised by one, so the check digit is wrong. It still counts
        // among the five checked and lands in "прочие замечания".
        const QString invalid = QStringLiteral("100582334");
        QVERIFY(m_window->checkText(QStringList{Barred, Former, Never, Gone, invalid}.join(QLatin1Char(' '))));
        ListChecker& checker = m_window->checker();
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));
        QCOMPARE(ListCheckModel::text(*rowOf(checker, Gone), ListCheckModel::VerdictColumn),
                 QStringLiteral("исключён / ликвидирован · не допускается к госзакупкам"));
        // Each row falls into one group only: 2 + 1 + 0 + 1 + 1 + 0 = 5. Gone is barred as well
        // but is counted under "прекратил деятельность".
        QTRY_COMPARE(m_window->counts()->text(),
                     QStringLiteral("проверено 5 из 5 · действует 2 · не допускается к госзакупкам 1 · ликвидация / "
                                    "банкротство 0 · прекратил деятельность 1 · прочие замечания 1 · не проверено 0"));

        QComboBox* filter = m_window->verdictFilter();
        QStringList choices;
        for (int index = 0; index < filter->count(); ++index)
            choices << filter->itemText(index);
        QCOMPARE(choices,
                 (QStringList{"все", "все с замечаниями", "прекратил деятельность", "ликвидация / банкротство",
                              "не допускается к госзакупкам", "прочие замечания", "не проверено", "действует"}));
        // Taken once before the loop; the expected sizes are read from this text, so the label and
        // the filter are checked against each other.
        const QString counts = m_window->counts()->text();
        for (int index = 0; index < filter->count(); ++index) {
            filter->setCurrentIndex(index);
            const int shown = m_window->table()->model()->rowCount();
            const QString choice = filter->itemText(index);
            // Holds for "все", the first entry, which shows the whole list.
            int expected = 5;
            // This entry has no count of its own in the label: it is the five rows less the two
            // active ones. For the later entries the number after the name is read, so "прочие
            // замечания 1 · не проверено 0" gives 1.
            if (choice == u"все с замечаниями")
                expected = 5 - 2;
            else if (index > 1)
                expected = counts.section(QStringLiteral(" · ") + choice + u' ', 1).section(u' ', 0, 0).toInt();
            QVERIFY2(shown == expected,
                     qPrintable(QStringLiteral("%1: %2 rows, %3 counted").arg(choice).arg(shown).arg(expected)));
        }
        // Equal sizes could still hide the wrong row, so the two groups that a barred and
        // liquidated partner could confuse are checked by number.
        filter->setCurrentIndex(filter->findText(QStringLiteral("не допускается к госзакупкам")));
        QCOMPARE(m_window->table()->model()->index(0, ListCheckModel::Number).data().toString(), Barred);
        filter->setCurrentIndex(filter->findText(QStringLiteral("прекратил деятельность")));
        QCOMPARE(m_window->table()->model()->index(0, ListCheckModel::Number).data().toString(), Gone);
    }

    // The copy coming after the registers' verdicts still reaches the counts.
    void countsFollowACopyThatComesLate()
    {
        LoopbackServer::Reply late =
            LoopbackServer::text("{\"content\": [{\"providerunp\": " + Barred.toLatin1()
                                     + ", \"adddate\": 1773262800000, \"deldate\": null}], \"totalPages\": 1}",
                                 "application/json");
        // The delay has to outlast the register lookups, which are answered at once; otherwise the
        // copy would be there already when the test checks that it is not.
        late.delayBeforeMs = 1500;
        m_server->on(PagePath, late);
        QVERIFY(m_window->checkText(Barred));
        ListChecker& checker = m_window->checker();
        // Waits for the registers alone, unlike the other tests, to catch the state in between:
        // the supplier is counted as active while its bar is not yet known.
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning(); }, WaitMs));
        QVERIFY(!checker.barredLookedUp());
        QVERIFY(m_window->counts()->text().contains(QStringLiteral("действует 1")));
        QVERIFY(QTest::qWaitFor([&] { return checker.barredLookedUp(); }, WaitMs));
        // The same row has moved from one group to the other: active goes from 1 to 0 and barred
        // becomes 1, while the total stays 1 of 1.
        QCOMPARE(m_window->counts()->text(),
                 QStringLiteral("проверено 1 из 1 · действует 0 · не допускается к госзакупкам 1 · ликвидация / "
                                "банкротство 0 · прекратил деятельность 0 · прочие замечания 0 · не проверено 0"));
    }

    // A failed download also ends the wait, so barredLookedUp() means the attempt is over, not
    // that it succeeded. The column must then say the register was not checked instead of "нет в
    // реестре", and the verdict rests on the registers alone.
    void noCopyIsToldInTheColumn()
    {
        m_server->on(PagePath, LoopbackServer::status(503, "Service Unavailable"));
        QVERIFY(m_window->checkText(Barred));
        ListChecker& checker = m_window->checker();
        QVERIFY(QTest::qWaitFor([&] { return !checker.isRunning() && checker.barredLookedUp(); }, WaitMs));
        QCOMPARE(ListCheckModel::text(*rowOf(checker, Barred), ListCheckModel::Procurement),
                 QStringLiteral("не проверено: копия реестра не получена"));
        QCOMPARE(ListCheckModel::text(*rowOf(checker, Barred), ListCheckModel::VerdictColumn),
                 QStringLiteral("действует"));
    }

private:
    // One folder for all the tests, removed with the test object; m_files keeps the store files in
    // it apart.
    QTemporaryDir m_folder;
    int m_files = 0;
    // Declared in the order init() fills them, so destruction in reverse would also take the
    // window before the copy and the server last.
    std::unique_ptr<LoopbackServer> m_server;
    std::shared_ptr<RegisterService> m_service;
    std::unique_ptr<BarredCopy> m_copy;
    std::unique_ptr<ListCheckWindow> m_window;
};

VECTRIS_TEST_MAIN(ListCheckProcurementTest)
#include "tst_listcheckprocurement.moc"
