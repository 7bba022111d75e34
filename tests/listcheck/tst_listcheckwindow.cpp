/*
 * Drives the list-check window as a user would and compares what it shows, requests and saves with
 * fixed expectations. For each test the fixture starts a loopback server and the main window, and
 * a click on the header button opens the list window; a test then sets the two registers' answers,
 * feeds in numbers by text, paste, file or drop, and waits until reading and checking are over.
 * Results are read from the checker's rows, the table's models, the requests the server recorded,
 * the message boxes caught and the files written. Answers have to be set before a check starts,
 * and the list window is used only while the fixture is up.
 */
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckModel.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/table/XlsxSheetReader.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/FileChoice.h"
#include "registers/TaxpayerNumber.h"
#include "registers/Verdict.h"
#include "report/ReportActions.h"
#include "tests/support/PdfText.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/ZipParts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace
{
// The tax register is asked at this one path, with the number in the query as "unp=100582333".
const QByteArray TaxPath = "/grp/getData";
// The number follows the last slash as part of the path, so this is a prefix: handlers are
// registered for the prefix, and numberOf cuts exactly its length off the front.
const QByteArray RegisterPath = "/api/v2/egr/getShortInfoByRegNum/";

// The first count numbers from 100000000 up whose check digit is right.
QStringList validNumbers(int count)
{
    // Each base of eight digits is tried with a ninth digit from 0 to 9: base 10000000 tries
    // 100000000 to 100000009. The first digit that passes is kept, so a base gives one number at
    // most and the result is ascending without repeats. Tests rely on that when they expect one
    // row for each number.
    QStringList numbers;
    // The loop ends on the amount found, not on the base: a base for which no digit passes adds
    // nothing and the search goes on with the next.
    for (int base = 10000000; numbers.size() < count; ++base) {
        for (int digit = 0; digit < 10; ++digit) {
            const QString number = QString::number(base) + QString::number(digit);
            if (TaxpayerNumber::hasValidCheckDigit(number)) {
                numbers << number;
                break;
            }
        }
    }
    return numbers;
}

// Gives back the number a request asks about, whichever register it went to. The query
// "unp=100582333" loses its first four characters; a path that is not TaxPath is taken for a
// register path and loses the prefix.
QByteArray numberOf(const RecordedRequest& request)
{
    if (request.path() == TaxPath)
        return request.query().mid(4); // "unp="
    // A path shorter than the prefix gives an empty number here, as QByteArray::mid does past the
    // end.
    return request.path().mid(RegisterPath.size());
}

// Builds the tax register's XML record for one number. The name and the day 01.02.2024 are fixed
// and are expected word for word by tests that read the table. The arguments go into the XML
// unescaped, so they must not hold markup characters.
LoopbackServer::Reply taxRecord(const QByteArray& number, const QByteArray& code, const QByteArray& text)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET><ROW><VUNP>" + number
                     + "</VUNP><VNAIMK>ООО &quot;Альфа&quot;</VNAIMK>";
    // An empty code leaves the element out altogether instead of writing it empty, so that a
    // record whose status is given by text alone can be tested.
    if (!code.isEmpty())
        xml += "<CKODSOST>" + code + "</CKODSOST>";
    xml += "<VKODS>" + text + "</VKODS><DLIKV>01.02.2024</DLIKV></ROW></ROWSET>";
    return LoopbackServer::text(xml, "text/xml; charset=UTF-8");
}

// Builds the state register's JSON answer. The code is pasted in as raw JSON: 1 becomes a number,
// while "3" with its own quotes becomes a string. The status text stays "Действующий" for every
// code, so a verdict other than active has to come from the code. The start stamp, 21:00 UTC on
// 31.03.2015, is midnight of 01.04.2015 at UTC+3.
LoopbackServer::Reply registerHit(const QByteArray& number, const QByteArray& code, bool asArray = false)
{
    const QByteArray hit = "{\"ngrn\":" + number
                           + ",\"vnaim\":\"Общество\",\"vn\":\"ООО \\\"Альфа\\\"\",\"dfrom\":"
                             "\"2015-03-31T21:00:00.000+00:00\",\"dto\":null,\"nsi00219\":{\"vnsostk\":\"Действующий\","
                             "\"nksost\":"
                           + code + "}}";
    // The same object can come bare or as the one element of an array, and the program has to read
    // both.
    return LoopbackServer::text(asArray ? "[" + hit + "]" : hit, "application/json;charset=UTF-8");
}

// The text of a PDF, without any blank or line break, so that a line the PDF wraps still matches.
QString squeezedPdfText(const QString& path)
{
    // Since the blanks go from the PDF's side, the text searched for must be written without
    // blanks too, as in "Адресзапроса:".
    return pdfText(path).remove(QRegularExpression(QStringLiteral("\\s+")));
}

// The verdict expected for 100582334, which differs from the valid 100582333 in its last digit
// alone. The same words are expected from the rows, the table and both export formats.
const QString Invalid = QStringLiteral("неверный УНП: не сходится контрольная цифра");

// What openpyxl, a reader the program has no part in, reads from a workbook: the cells by reference.
QJsonObject cellsByOpenpyxl(const QString& path)
{
    // Runs the helper script in a separate process and parses the JSON it prints. The script's
    // path is joined at compile time from the macro and the literal beside it.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VECTRIS_LIST_TEST_DIR "/read_export.py"), path});
    // A script that cannot start, fails or takes over a minute only causes a warning here. With no
    // usable output the object returned is empty, and it is the caller's first cell comparison
    // that fails; the warning then tells why. A process still running is ended when python goes
    // out of scope.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << "openpyxl could not read" << path << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(QStringLiteral("cells")).toObject();
}

using Reply = LoopbackServer::Reply;
using Answer = std::function<Reply(const QByteArray& number)>;
} // namespace

// Qt Test keeps data columns as meta-types, and a std::function is not one by itself, so addColumn
// and QFETCH of an Answer need this. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Answer)

class ListCheckWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and again before each data row, and cleanup
    // after each, so no window, request or message box is carried from one row to the next.
    void init();
    void cleanup();

    void buttonOpensTheWindow();
    void pastedTextWithValidInvalidAndRepeatedNumbers();
    // A slot whose name ends in _data fills the table for the slot of the same name, which then
    // runs once for each row.
    void verdicts_data();
    void verdicts();
    void registerDaySaysWhichDay_data();
    void registerDaySaysWhichDay();
    void retryAfterIsWaitedFor();
    void unavailableThatStaysIsAnError();
    void cutConnectionIsAnError();
    void cancelKeepsCheckedRowsAndRetryRunsTheRest();
    void atMostFourInFlight();
    void exportsReadBack();
    void saveButtonsAddTheSuffix_data();
    void saveButtonsAddTheSuffix();
    void windows1251CsvFile();
    void badInputLosesNothing_data();
    void badInputLosesNothing();
    void filterAndSort();
    void doubleClickLooksTheNumberUp();
    void rowReportIsSavedForItsNumber();
    void rowReportNeedsAValidNumber();
    void rowReportWaitsForThePages();
    void rowReportAfterAFailedLookupSavesNothing();
    void mainWindowStaysUsableWhileItRuns();
    void closingWhileItRunsAsksAndStops();
    void closingTheMainWindowStopsAtOnce();
    void droppedWorkbookIsChecked();
    void datesSortByDay();
    void foundAndPassedOverAreShownBeforeTheCheck();
    void countsKeepCeasedEndingAndFailedApart();
    void escapeClosesAndAsksWhileItRuns();
    void fitsTheScreenAndShowsTheVerdicts();
    void emptyListIsNoneOfNone();
    void exportKeepsTheListsOwnColumns_data();
    void exportKeepsTheListsOwnColumns();

private:
    // Goes through m_list, so it must not be called before init has found the window or after the
    // pointer has been cleared.
    ListChecker& checker() { return m_list->checker(); }
    void serve(Answer tax, Answer stateRegister);
    bool waitUntilDone(int timeoutMs = 20000);
    QString verdictOf(const QString& number);
    int requestsFor(const QByteArray& path, const QString& number);

    // Holds the loopback server, the main window and the catcher of message boxes; they are
    // started and stopped together.
    WindowFixture m_fixture;
    // Not owned here: the window is a child of the main window and goes with it.
    ListCheckWindow* m_list = nullptr;
};

void ListCheckWindowTest::init()
{
    // A failure here or below returns from init at once, and Qt Test then does not run the test
    // function, so tests may use m_list without checking it.
    QVERIFY(m_fixture.start());
    auto* button = m_fixture.window().findChild<QToolButton*>(QStringLiteral("ListCheckButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Looked up after the click, since the click is what opens the window.
    m_list = m_fixture.window().findChild<ListCheckWindow*>();
    QVERIFY(m_list);
    // Clicks, focus and geometry mean something only once the window is on the screen, so no test
    // starts before that.
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
}

void ListCheckWindowTest::cleanup()
{
    // Cleared before the main window goes, so that no pointer to a destroyed child is left. After
    // closingTheMainWindowStopsAtOnce this is the second stop, which stop therefore has to bear.
    m_list = nullptr;
    m_fixture.stop();
}

void ListCheckWindowTest::serve(Answer tax, Answer stateRegister)
{
    // Sets what both registers answer from now on. The answers are captured by value, because the
    // handlers are called long after this function has returned; state that an answer keeps
    // between calls therefore has to be shared, as through a shared_ptr.
    m_fixture.server().on(TaxPath, [tax](const RecordedRequest& request) { return tax(numberOf(request)); });
    // Registered by prefix, because each number makes a path of its own.
    m_fixture.server().onPrefix(
        RegisterPath, [stateRegister](const RecordedRequest& request) { return stateRegister(numberOf(request)); });
}

bool ListCheckWindowTest::waitUntilDone(int timeoutMs)
{
    // Both states are needed: a file is read first and its numbers are checked afterwards, so
    // right after checkFile the checker alone would still look idle. A timeout gives false and
    // throws nothing, which is why callers wrap the call in QVERIFY.
    return QTest::qWaitFor([this] { return !m_list->isReading() && !checker().isRunning(); }, timeoutMs);
}

QString ListCheckWindowTest::verdictOf(const QString& number)
{
    // Takes the first row with that number and puts the reason of a failure after the verdict, as
    // in "не удалось проверить · ЕГР: ответ не в формате JSON". One string thus lets a comparison
    // cover both.
    for (const CheckRow& row : checker().rows()) {
        if (row.number == number)
            return row.failure().isEmpty() ? row.verdictText()
                                           : row.verdictText() + QStringLiteral(" · ") + row.failure();
    }
    // A number that is not in the list gives a text no verdict has, so the comparison fails and
    // says why.
    return QStringLiteral("<no row>");
}

int ListCheckWindowTest::requestsFor(const QByteArray& path, const QString& number)
{
    // Counts what the server recorded since the last clearRequests, repeats included and whoever
    // asked: a lookup from the main window counts like the checker's request.
    int count = 0;
    for (const RecordedRequest& request : m_fixture.server().requests()) {
        // The tax path is compared whole, the register path as a prefix; in either case the number
        // has to match as well.
        if ((request.path() == path || (path == RegisterPath && request.path().startsWith(path)))
            && numberOf(request) == number.toLatin1())
            ++count;
    }
    return count;
}

void ListCheckWindowTest::buttonOpensTheWindow()
{
    // Although a child of the main window, it is a window of its own, and not a modal one, so the
    // main window stays usable beside it.
    QVERIFY(m_list->isWindow());
    QVERIFY(!m_list->isModal());
    QCOMPARE(m_list->windowTitle(), QStringLiteral("Проверка списка"));
    // The header keeps its picture and title, the button at its right end.
    auto* button = m_fixture.window().findChild<QToolButton*>(QStringLiteral("ListCheckButton"));
    // The visible caption is broken into two lines to fit the header; a screen reader gets it as
    // one.
    QCOMPARE(button->text(), QStringLiteral("Проверка\nсписка"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Проверка списка"));
    const TTabbedForm& window = m_fixture.window();
    // The button's place is mapped into the tool bar's coordinates, so that it can be compared
    // with the geometry of the bar's own children.
    const QRect place(button->mapTo(window.HeaderToolBar, QPoint(0, 0)), button->size());
    QCOMPARE(window.Image1->geometry(), QRect(0, 0, 50, 44));
    QCOMPARE(window.ToolBarLabel->geometry(), QRect(50, 0, window.HeaderToolBar->width() - 50, 44));
    // The label fills the bar up to its right edge, under the button too, so its geometry cannot
    // show an overlap. What counts is where its centered text ends: in a bar 850 wide the label's
    // center is at 449, and a title 300 wide ends at 449 + 150 = 599.
    const int titleRight = window.ToolBarLabel->geometry().center().x()
                           + window.ToolBarLabel->fontMetrics().horizontalAdvance(window.ToolBarLabel->text()) / 2;
    QVERIFY(place.left() > titleRight);
    // QRect::right is the last pixel inside the rectangle, so being less than the width means the
    // button lies wholly within the bar.
    QVERIFY(place.right() < window.HeaderToolBar->width());
    // A second click brings the same window back.
    QTest::mouseClick(button, Qt::LeftButton);
    // Two windows here would mean that each click makes a new one, and a running check could be
    // left behind in the older.
    QCOMPARE(m_fixture.window().findChildren<ListCheckWindow*>().size(), 1);
}

void ListCheckWindowTest::pastedTextWithValidInvalidAndRepeatedNumbers()
{
    // Both registers know every number asked about, so any verdict other than active has to come
    // from the program's own test of the number.
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QApplication::clipboard()->setText(QStringLiteral("Поставщик\tУНП\nАльфа\t100582333\nБета\t100582334\n"
                                                      "Гамма\t600032395\nАльфа снова\t100582333\n"));
    // With the focus in the input box the paste keys would belong to the box; from the table they
    // reach the window, which takes the text and starts the check.
    m_list->table()->setFocus();
    QTest::keySequence(m_list, QKeySequence::Paste);
    QVERIFY(waitUntilDone());

    // Four data lines give three rows: the second 100582333 joins the first.
    QCOMPARE(int(checker().rows().size()), 3);
    QCOMPARE(checker().rows()[0].place, QStringLiteral("строка 2"));
    QCOMPARE(verdictOf(QStringLiteral("100582333")), QStringLiteral("действует"));
    QCOMPARE(verdictOf(QStringLiteral("100582334")), Invalid);
    QCOMPARE(verdictOf(QStringLiteral("600032395")), QStringLiteral("действует"));
    // A repeated number costs one request to each register, and one with a wrong check digit costs
    // none.
    QCOMPARE(requestsFor(TaxPath, QStringLiteral("100582333")), 1);
    QCOMPARE(requestsFor(RegisterPath, QStringLiteral("100582333")), 1);
    QCOMPARE(requestsFor(TaxPath, QStringLiteral("100582334")), 0);
    QCOMPARE(requestsFor(RegisterPath, QStringLiteral("100582334")), 0);
    QVERIFY(m_list->input()->toPlainText().contains(QStringLiteral("Гамма")));
    // The invalid number counts as done, although nothing was asked about it.
    QCOMPARE(m_list->progress()->value(), 3);
    // The groups add up to the total: 2 active and 1 other remark, the invalid number, make 3.
    QCOMPARE(m_list->counts()->text(),
             QStringLiteral("проверено 3 из 3 · действует 2 · ликвидация / банкротство 0 · "
                            "прекратил деятельность 0 · прочие замечания 1 · не проверено 0"));

    // Each request as the request sets send theirs.
    for (const RecordedRequest& request : m_fixture.server().requests()) {
        QCOMPARE(request.header("Accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(request.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
        QCOMPARE(request.header("Authorization"), QByteArray("Basic Og=="));
        QVERIFY(!request.hasHeader("Accept-Encoding"));
    }
    // This is the model behind the table, whose rows keep the list's order; the table's own model
    // can be sorted and filtered.
    const ListCheckModel* model = m_list->findChild<ListCheckModel*>();
    QVERIFY(model);
    QCOMPARE(model->index(0, ListCheckModel::ShortName).data().toString(), QStringLiteral("ООО \"Альфа\""));
    QCOMPARE(model->index(0, ListCheckModel::TaxStatusChanged).data().toString(), QStringLiteral("01.02.2024"));
    // The register's stamp of midnight in Minsk is the day after its first ten characters.
    // The day is said for what it is: a partner in the register, its registration.
    QCOMPARE(model->index(0, ListCheckModel::RegisterDate).data().toString(), QStringLiteral("рег. 01.04.2015"));
    // The cell only has room for a short form, so the tooltip spells out which day it is.
    QCOMPARE(model->index(0, ListCheckModel::RegisterDate).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Дата регистрации в ЕГР: 01.04.2015"));
    // The color is compared with its alpha in the top byte: opaque green.
    QCOMPARE(model->index(0, ListCheckModel::VerdictColumn).data(Qt::ForegroundRole).value<QColor>().rgba(),
             0xFF008000u);
}

void ListCheckWindowTest::verdicts_data()
{
    // The first two columns are functions and not replies, since most answers have to carry the
    // number that was asked.
    QTest::addColumn<Answer>("tax");
    QTest::addColumn<Answer>("stateRegister");
    QTest::addColumn<QString>("verdict");
    // The helpers return functions that own copies of their arguments, because rows are built long
    // before they are run.
    const auto taxWith = [](QByteArray code, QByteArray text) {
        return Answer([code, text](const QByteArray& number) { return taxRecord(number, code, text); });
    };
    const auto registerWith = [](QByteArray code, bool asArray = false) {
        return Answer([code, asArray](const QByteArray& number) { return registerHit(number, code, asArray); });
    };
    // Gives the same reply whatever the number, for statuses and bodies that do not name one.
    const auto fixed = [](Reply reply) { return Answer([reply](const QByteArray&) { return reply; }); };
    const Answer active = taxWith("1", "Действующий");
    const Answer taxNotFound = fixed(LoopbackServer::status(404, "Not Found"));
    const QString winding = QStringLiteral("ликвидация / реорганизация / банкротство");
    const QString closed = QStringLiteral("исключён / ликвидирован");

    // In the rows below named after one register, only that register's answer varies and the other
    // says active, so the verdict shows which side decided it. The "in neither" rows change both.
    QTest::newRow("active in both") << active << registerWith("1") << "действует";
    QTest::newRow("register 2 in an array") << active << registerWith("2", true) << closed;
    // The quotes make the code a JSON string, while the other register rows send a number; both
    // forms have to lead to a verdict.
    QTest::newRow("register 3") << active << registerWith("\"3\"") << winding;
    QTest::newRow("register 4") << active << registerWith("4") << winding;
    // Reorganised away, like the other ways of ceasing to exist, reads as an excluded entity.
    QTest::newRow("register 5") << active << registerWith("5") << closed;
    QTest::newRow("register 8") << active << registerWith("8") << closed;
    QTest::newRow("register 10") << active << registerWith("10") << "деятельность приостановлена";
    // Not every code other than 1 is a remark: 6 still reads as active.
    QTest::newRow("register 6") << active << registerWith("6") << "действует";
    // The status text is empty, so the verdict can come from the code alone.
    QTest::newRow("tax M") << taxWith("M", "") << registerWith("1") << winding;
    QTest::newRow("tax Z") << taxWith("Z", "") << registerWith("1") << winding;
    QTest::newRow("tax L") << taxWith("L", "Ликвидирован") << registerWith("1") << closed;
    // The opposite case: the empty code leaves its element out, and the verdict has to come from
    // the words.
    QTest::newRow("tax text only") << taxWith("", "В процессе ликвидации") << registerWith("1") << winding;
    // The state register can say "no such number" in three ways, a 400, an empty body or a 204,
    // and none of them may count as a failure. The tax register says it with a 404.
    QTest::newRow("in neither, 400") << taxNotFound << fixed(LoopbackServer::status(400, "Bad Request")) << "не найден";
    QTest::newRow("in neither, empty answer") << taxNotFound << fixed(LoopbackServer::text("")) << "не найден";
    QTest::newRow("in neither, 204") << taxNotFound << fixed(LoopbackServer::status(204, "No Content")) << "не найден";
    QTest::newRow("not in the state register")
        << active << fixed(LoopbackServer::status(204, "No Content")) << "нет в ЕГР";
    QTest::newRow("not in the tax register") << taxNotFound << registerWith("1") << "нет в реестре МНС";
    // An answer that cannot be read must not pass for "not found": the verdict is a failure, and
    // the part after the dot names the register and the reason.
    QTest::newRow("register answers html") << active << fixed(LoopbackServer::text("<html></html>", "text/html"))
                                           << "не удалось проверить · ЕГР: ответ не в формате JSON";
    // A 500 is a failure, unlike the 404 above. The active answer from the state register does not
    // hide it, so one failed side is enough to make the whole row unchecked.
    QTest::newRow("tax server error") << fixed(LoopbackServer::status(500, "Internal Server Error"))
                                      << registerWith("1")
                                      << "не удалось проверить · МНС: HTTP/1.1 500 Internal Server Error";
}

void ListCheckWindowTest::verdicts()
{
    // The names fetched have to be those of the columns in verdicts_data, and the types have to
    // match as well.
    QFETCH(Answer, tax);
    QFETCH(Answer, stateRegister);
    QFETCH(QString, verdict);
    serve(tax, stateRegister);
    // checkText returns false when it finds no number to check, so a row whose text was refused
    // stops here and not at the verdict.
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    QCOMPARE(verdictOf(QStringLiteral("100582333")), verdict);
}

void ListCheckWindowTest::registerDaySaysWhichDay_data()
{
    // The value is raw JSON and so carries its own quotes when it is a stamp. Its column is a
    // QByteArray, hence the explicit QByteArray in the rows: a bare literal would be stored as a
    // QString.
    QTest::addColumn<QByteArray>("dto");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    QTest::newRow("in the register") << QByteArray("null") << "рег. 01.04.2015"
                                     << "Дата регистрации в ЕГР: 01.04.2015";
    // 21:00 UTC on the 12th is midnight of the 13th at UTC+3, so cutting off the first ten
    // characters would show a day too early.
    QTest::newRow("excluded") << QByteArray("\"2024-03-12T21:00:00.000+00:00\"") << "искл. 13.03.2024"
                              << "Дата исключения из ЕГР: 13.03.2024";
}

// The register's one day of a row is the registration of a partner in the register and the exclusion of
// one excluded: the cell says which, and sorts by the day alone.
void ListCheckWindowTest::registerDaySaysWhichDay()
{
    QFETCH(QByteArray, dto);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [dto](const QByteArray& number) {
              // The code has to agree with the day: 1 for a partner still in the register, 8 for
              // one excluded. The ready answer is then patched, since registerHit always writes an
              // empty end day.
              QByteArray hit = registerHit(number, dto == "null" ? "1" : "8").body;
              hit.replace("\"dto\":null", "\"dto\":" + dto);
              return LoopbackServer::text(hit, "application/json;charset=UTF-8");
          });
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    const ListCheckModel* model = m_list->findChild<ListCheckModel*>();
    QVERIFY(model);
    const QModelIndex day = model->index(0, ListCheckModel::RegisterDate);
    QCOMPARE(day.data().toString(), shown);
    QCOMPARE(day.data(Qt::ToolTipRole).toString(), tip);
    // Turns the shown day round, for comparing with the sort key. "рег. 01.04.2015" gives "2015",
    // then ".04.", then "01", that is 2015.04.01, which sorts by day as plain text; the prefix
    // before the day has no part in it.
    QCOMPARE(day.data(ListCheckModel::SortRole).toString(),
             shown.right(4) + shown.mid(shown.size() - 8, 4) + shown.mid(shown.size() - 10, 2));
}

void ListCheckWindowTest::retryAfterIsWaitedFor()
{
    // Copies of a std::function copy what it captured, so the counter is held through a shared_ptr
    // and all copies count together.
    auto calls = std::make_shared<std::atomic<int>>(0);
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [calls](const QByteArray& number) {
              // fetch_add returns the value before the increment, so only the first request sees 0
              // and is told to wait.
              if (calls->fetch_add(1) == 0) {
                  Reply busy = LoopbackServer::status(429, "Too Many Requests");
                  busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
                  return busy;
              }
              return registerHit(number, "1");
          });
    // The clock starts before the check, so the time measured covers the whole wait and cannot
    // come out shorter than it.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    QCOMPARE(verdictOf(QStringLiteral("100582333")), QStringLiteral("действует"));
    // The refused request and the one that was answered.
    QCOMPARE(requestsFor(RegisterPath, QStringLiteral("100582333")), 2);
    // One second was asked for; the bound of 950 ms leaves some room for coarse timers.
    QVERIFY2(clock.elapsed() >= 950, "the second request waited for Retry-After");
}

void ListCheckWindowTest::unavailableThatStaysIsAnError()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray&) {
              // The same refusal each time, so the checker has to give up by itself; a reply that
              // got better would hide an endless retry.
              Reply unavailable = LoopbackServer::status(503, "Service Unavailable");
              unavailable.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
              return unavailable;
          });
    QVERIFY(m_list->checkText(QStringLiteral("100582333 600032395")));
    // Three waits of a second for a number, so six even if the two numbers went one after the
    // other, stay well within the default limit of 20 seconds.
    QVERIFY(waitUntilDone());
    const QString expected = QStringLiteral("не удалось проверить · ЕГР: HTTP/1.1 503 Service Unavailable");
    QCOMPARE(verdictOf(QStringLiteral("100582333")), expected);
    QCOMPARE(verdictOf(QStringLiteral("600032395")), expected);
    // The first request and three more.
    QCOMPARE(requestsFor(RegisterPath, QStringLiteral("100582333")), 4);
    // The tax register had answered, so only the side that refused is asked again.
    QCOMPARE(requestsFor(TaxPath, QStringLiteral("100582333")), 1);
    QVERIFY(m_list->counts()->text().endsWith(QStringLiteral("не проверено 2")));
    // The table says it alike for every failure, in a color of its own; the reason is in the tooltip and
    // one click away in the row's "Подробности…".
    const QModelIndex verdict = m_list->table()->model()->index(0, ListCheckModel::VerdictColumn);
    // The table's text lacks the reason that verdictOf adds, so rows with different failures read,
    // filter and sort alike.
    QCOMPARE(verdict.data().toString(), QStringLiteral("не удалось проверить"));
    // The dereference needs Verdicts::color to hold a color for this verdict.
    QCOMPARE(verdict.data(Qt::ForegroundRole).value<QColor>().rgba(), *Verdicts::color(Verdict::Error));
    QVERIFY(verdict.data(Qt::ToolTipRole)
                .toString()
                .endsWith(QStringLiteral("Причина: ЕГР: HTTP/1.1 503 Service Unavailable")));
    // The details belong to the current row, so a row has to be current before the action is
    // triggered.
    m_list->table()->setCurrentIndex(verdict);
    auto* details = m_list->findChild<QAction*>(QStringLiteral("RowDetails"));
    QVERIFY(details);
    // The table's actions are what its right-click menu offers, so the action has to be among
    // them.
    QVERIFY(m_list->table()->actions().contains(details));
    details->trigger();
    // The box may appear only after trigger has returned, hence the repeated check.
    QTRY_COMPARE(m_fixture.boxes().texts().size(), 1);
    QVERIFY2(m_fixture.boxes().texts().first().startsWith(
                 QStringLiteral("УНП 100582333 (строка 1): не удалось проверить. Реестр не ответил")),
             qPrintable(m_fixture.boxes().texts().first()));
}

void ListCheckWindowTest::cutConnectionIsAnError()
{
    serve(
        [](const QByteArray&) {
            // The server closes the connection without sending a status line, so there is no HTTP
            // status to report.
            Reply cut;
            cut.closeWithoutAnswer = true;
            return cut;
        },
        [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    // Only the start is compared: the register and the word "Error" are fixed, and what follows is
    // left open.
    QVERIFY2(verdictOf(QStringLiteral("100582333")).startsWith(QStringLiteral("не удалось проверить · МНС: Error ")),
             qPrintable(verdictOf(QStringLiteral("100582333"))));
}

void ListCheckWindowTest::cancelKeepsCheckedRowsAndRetryRunsTheRest()
{
    // Each delayed answer takes 150 ms, so twenty numbers keep the run going long enough to be
    // cancelled in the middle.
    auto slow = [](Reply reply) {
        reply.delayBeforeMs = 150;
        return reply;
    };
    const QStringList numbers = validNumbers(20);
    // The first number's register request fails once, before the cancel; asked again, it answers.
    const QByteArray failing = numbers.first().toLatin1();
    // Counts the requests about the failing number alone: && evaluates the increment only when the
    // number matches.
    auto failures = std::make_shared<std::atomic<int>>(0);
    serve([slow](const QByteArray& number) { return slow(taxRecord(number, "1", "Действующий")); },
          [slow, failing, failures](const QByteArray& number) {
              // This answer is not delayed, so the failure is in well before the cancel.
              if (number == failing && failures->fetch_add(1) == 0)
                  return LoopbackServer::status(500, "Internal Server Error");
              return slow(registerHit(number, "1"));
          });
    QVERIFY(m_list->checkText(numbers.join(QLatin1Char('\n'))));
    // Waits until four rows have left the pending state, so that the cancel falls with some rows
    // checked and others not yet begun.
    QVERIFY(QTest::qWaitFor(
        [this] {
            int done = 0;
            for (const CheckRow& row : checker().rows())
                done += row.verdict != Verdict::Pending;
            return done >= 4;
        },
        10000));
    QVERIFY(m_list->cancelButton()->isEnabled());
    QTest::mouseClick(m_list->cancelButton(), Qt::LeftButton);
    // Cancelling takes effect within the click itself: there is no wait before this line.
    QVERIFY(!checker().isRunning());

    // After the cancel a row is in one of three states: not checked, active, or failed with the
    // 500. The last branch also catches anything else, since a row left pending would not have the
    // expected text.
    QStringList checked;
    int notChecked = 0;
    for (const CheckRow& row : checker().rows()) {
        if (row.verdict == Verdict::NotChecked)
            ++notChecked;
        else if (row.verdict == Verdict::Active)
            checked << row.number;
        else
            QCOMPARE(verdictOf(row.number),
                     QStringLiteral("не удалось проверить · ЕГР: HTTP/1.1 500 Internal Server Error"));
    }
    // Without rows of both kinds the retry below would prove nothing.
    QVERIFY(notChecked > 0);
    QVERIFY(!checked.isEmpty());
    QCOMPARE(verdictOf(numbers.last()), QStringLiteral("не проверен"));
    // Answers of the cancelled run that come later change nothing.
    QTest::qWait(400);
    // The 400 ms are more than twice the delay of an answer, so whatever was on its way at the
    // cancel has arrived by now.
    QCOMPARE(verdictOf(numbers.last()), QStringLiteral("не проверен"));

    // From here the record holds only the retry's requests, which is what the zero counts at the
    // end depend on.
    m_fixture.server().clearRequests();
    QTest::mouseClick(m_list->retryButton(), Qt::LeftButton);
    QVERIFY(waitUntilDone());
    // The number that failed is among them: a retry takes the failed rows as well as those not
    // checked.
    for (const QString& number : numbers)
        QCOMPARE(verdictOf(number), QStringLiteral("действует"));
    // Rows checked before the cancel were not asked again.
    for (const QString& number : checked) {
        QCOMPARE(requestsFor(TaxPath, number), 0);
        QCOMPARE(requestsFor(RegisterPath, number), 0);
    }
}

void ListCheckWindowTest::atMostFourInFlight()
{
    // Every answer comes 200 ms after its request, and a request waits for the answer before it, so
    // the requests that arrive within less than 200 ms of each other were in flight at once.
    struct Arrivals
    {
        // Guards the clock and the times, which the handlers write and the test reads at the end.
        QMutex mutex;
        QElapsedTimer clock;
        QList<qint64> times;
    };
    auto arrivals = std::make_shared<Arrivals>();
    arrivals->clock.start();
    // Notes when a request arrived and then delays its answer by 200 ms.
    const auto counted = [arrivals](Reply reply) {
        const QMutexLocker lock(&arrivals->mutex);
        arrivals->times.append(arrivals->clock.elapsed());
        reply.delayBeforeMs = 200;
        return reply;
    };
    serve([counted](const QByteArray& number) { return counted(taxRecord(number, "1", "Действующий")); },
          [counted](const QByteArray& number) { return counted(registerHit(number, "1")); });
    QVERIFY(m_list->checkText(validNumbers(12).join(QLatin1Char(' '))));
    QVERIFY(waitUntilDone());
    // The checker's own count. What follows measures the same from the server's side, without
    // trusting that count.
    QCOMPARE(checker().maxInFlight(), 4);
    const QMutexLocker lock(&arrivals->mutex);
    // The scan below works on a sorted copy, because it needs ascending times.
    QList<qint64> times = arrivals->times;
    std::sort(times.begin(), times.end());
    qsizetype most = 0;
    // For each request, counts those that arrived within 150 ms from it, itself included. With
    // times 0, 2, 5, 8 and 205, starting at 0, the scan stops at 205 and finds 4. The window is
    // shorter than the 200 ms delay, so a request that had waited for an answer falls outside it.
    for (qsizetype first = 0; first < times.size(); ++first) {
        qsizetype last = first;
        while (last < times.size() && times[last] - times[first] < 150)
            ++last;
        most = std::max(most, last - first);
    }
    QVERIFY2(most <= 4, qPrintable(QString::number(most)));
    // The lower bound catches a checker that sends one request at a time, which would pass the
    // upper bound.
    QVERIFY2(most >= 2, "requests ran side by side");
}

void ListCheckWindowTest::exportsReadBack()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              // One number is excluded, so the files hold three different verdicts and the filter
              // below has a single row to keep.
              return number == "600032395" ? registerHit(number, "2") : registerHit(number, "1");
          });
    QVERIFY(m_list->checkText(QStringLiteral("100582333; 600032395; 100582334")));
    QVERIFY(waitUntilDone());
    // The stamp is built the way the file should show it. The sign is written apart and the rest
    // uses the absolute offset: 10800 seconds give +03:00, and -12600 give -03:30, as 12600 / 3600
    // is 3 and the remaining 1800 seconds are 30 minutes.
    const int offset = checker().checkedAt().offsetFromUtc();
    const QString stamp = QStringLiteral("Проверка списка от ")
                          + checker().checkedAt().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                          + QStringLiteral(" UTC%1%2:%3")
                                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const QString csvPath = dir.filePath(QStringLiteral("итог.csv"));
    // The export is finished when the call returns, so the file can be opened at once.
    m_list->exportTo(csvPath);
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    // The UTF-8 mark lets spreadsheet programs recognize the encoding; it is cut off before the
    // text is split.
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csvBytes.mid(3)).split(QStringLiteral("\r\n"));
    // value is used instead of [], so a missing line compares as an empty string and fails the
    // test without ending the program.
    QCOMPARE(lines.value(0), stamp);
    QCOMPARE(lines.value(1), ListCheckModel::headers().join(QLatin1Char(';')));
    // Column 0 is the number and the last one the verdict. Cutting at each semicolon is good
    // enough for these two, as neither holds one.
    QCOMPARE(lines.value(2).section(QLatin1Char(';'), 0, 0), QStringLiteral("100582333"));
    QCOMPARE(lines.value(2).section(QLatin1Char(';'), -1), QStringLiteral("действует"));
    QCOMPARE(lines.value(3).section(QLatin1Char(';'), -1), QStringLiteral("исключён / ликвидирован"));
    QCOMPARE(lines.value(4).section(QLatin1Char(';'), -1), Invalid);

    const QString xlsxPath = dir.filePath(QStringLiteral("итог.xlsx"));
    m_list->exportTo(xlsxPath);
    QFile xlsx(xlsxPath);
    QVERIFY(xlsx.open(QIODevice::ReadOnly));
    // Read with the program's own reader; exportKeepsTheListsOwnColumns has a foreign one read
    // such a file.
    const std::vector<XlsxCell> cells = XlsxSheetReader::readFirstSheet(xlsx.readAll());
    QHash<QString, QString> byReference;
    for (const XlsxCell& cell : cells)
        byReference.insert(XlsxCell::reference(cell.row, cell.column), cell.text);
    // Row 1 is the stamp, row 2 the headers, and data starts in row 3. The verdict is in I, the
    // ninth column, so the second number's is in I4.
    QCOMPARE(byReference.value(QStringLiteral("A1")), stamp);
    QCOMPARE(byReference.value(QStringLiteral("A2")), QStringLiteral("УНП"));
    QCOMPARE(byReference.value(QStringLiteral("I2")), QStringLiteral("Вывод"));
    QCOMPARE(byReference.value(QStringLiteral("A3")), QStringLiteral("100582333"));
    QCOMPARE(byReference.value(QStringLiteral("C3")), QStringLiteral("ООО \"Альфа\""));
    QCOMPARE(byReference.value(QStringLiteral("I4")), QStringLiteral("исключён / ликвидирован"));
    QCOMPARE(byReference.value(QStringLiteral("I5")), Invalid);

    // The stamp names the verdict filter, and only the rows shown are written.
    m_list->verdictFilter()->setCurrentIndex(
        m_list->verdictFilter()->findText(QStringLiteral("прекратил деятельность")));
    const QString filteredPath = dir.filePath(QStringLiteral("исключённые.csv"));
    m_list->exportTo(filteredPath);
    QFile filtered(filteredPath);
    QVERIFY(filtered.open(QIODevice::ReadOnly));
    const QStringList filteredLines = QString::fromUtf8(filtered.readAll().mid(3)).split(QStringLiteral("\r\n"));
    // The filter's name brings a comma into the stamp, and the field is quoted for it, although
    // fields are separated by semicolons.
    QCOMPARE(filteredLines.value(0), QStringLiteral("\"%1, фильтр: прекратил деятельность\"").arg(stamp));
    QCOMPARE(filteredLines.value(2).section(QLatin1Char(';'), 0, 0), QStringLiteral("600032395"));
    // The text after the last line break is empty, so an empty fourth line means that just one row
    // was written.
    QCOMPARE(filteredLines.value(3), QString());
    // Entry 0 is the one that shows all rows.
    m_list->verdictFilter()->setCurrentIndex(0);

    // A failed export leaves no file and the table as it was.
    const QString blocked = dir.filePath(QStringLiteral("нет-такой-папки/итог.csv"));
    // The folder does not exist, so the file cannot be created; the program has to say so in a box
    // and leave its rows alone.
    m_list->exportTo(blocked);
    QVERIFY(!QFile::exists(blocked));
    QCOMPARE(m_fixture.boxes().texts().size(), 1);
    QVERIFY(m_fixture.boxes().texts().first().startsWith(QStringLiteral("Не удалось сохранить файл «итог.csv»")));
    QCOMPARE(int(checker().rows().size()), 3);
}

void ListCheckWindowTest::saveButtonsAddTheSuffix_data()
{
    // Columns: the button's caption, the name typed, the name expected on disk, and the bytes the
    // file has to begin with. The last tells which format was really written, whatever the name
    // says.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("xlsx without a suffix") << "Сохранить XLSX…"
                                           << "итог"
                                           << "итог.xlsx" << QByteArray("PK\x03\x04");
    // The button decides the format, so a foreign suffix is taken as part of the name and the
    // right one is added after it.
    QTest::newRow("xlsx with the csv suffix") << "Сохранить XLSX…"
                                              << "итог.csv"
                                              << "итог.csv.xlsx" << QByteArray("PK\x03\x04");
    QTest::newRow("csv without a suffix") << "Сохранить CSV…"
                                          << "итог"
                                          << "итог.csv" << QByteArray("\xEF\xBB\xBF");
}

void ListCheckWindowTest::saveButtonsAddTheSuffix()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, start);
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The save dialog gets the name as the user types it.
    QTimer answer;
    // click below does not return until the dialog is closed, so the dialog has to be answered
    // from inside its own event loop. The timer looks for it every 20 ms and must be running
    // before the click.
    answer.setInterval(20);
    QString offered;
    QString startedIn;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Found by the name Qt's own file dialog gives its edit, so the test needs that dialog
            // and not the system's. If the edit is not there, the next tick tries again.
            if (!name)
                return;
            offered = name->text();
            startedIn = dialog->directory().absolutePath();
            // A full path overrides the folder in which the dialog was opened, so the file lands
            // in the temporary one.
            name->setText(dir.filePath(typed));
            // accept is protected in QFileDialog but is a slot, so it can still be invoked by
            // name.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answer.start();
    QPushButton* save = nullptr;
    // The buttons are told apart by their captions, so a changed caption has to be changed in the
    // data rows as well.
    for (QPushButton* candidate : m_list->findChildren<QPushButton*>()) {
        if (candidate->text() == button)
            save = candidate;
    }
    QVERIFY(save);
    // Read before the click, because a save moves the start folder to the one just used, as the
    // comparisons further down show.
    const QString startFolder = QDir(FileChoice::startFolder()).absolutePath();
    save->click();
    QFile file(dir.filePath(saved));
    // On failure the message lists the files that are in the folder, which shows the name actually
    // used.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QDir(dir.path()).entryList(QDir::Files).join(u',')));
    QVERIFY(file.readAll().startsWith(start));
    // No second file may be left under the name without its suffix.
    QVERIFY(typed == saved || !QFile::exists(dir.filePath(typed)));
    // One naming pattern, the day of the check; the dialog started in the last folder used.
    QCOMPARE(offered, FileChoice::suggestedName({QStringLiteral("Проверка списка")},
                                                checker().checkedAt().toLocalTime().date(), QFileInfo(saved).suffix()));
    QVERIFY(offered.startsWith(QStringLiteral("Проверка_списка_")));
    // The dialog opened in the folder remembered from before, and the save then made its own
    // folder the remembered one.
    QCOMPARE(startedIn, startFolder);
    QCOMPARE(QDir(FileChoice::startFolder()).absolutePath(), QDir(dir.path()).absolutePath());
    // The saved file is confirmed in the status line, with its folder one click away.
    QCOMPARE(m_list->statusLine()->text(), FileChoice::savedNotice(dir.filePath(saved)));
    QVERIFY(m_list->statusLine()->openExternalLinks());
}

void ListCheckWindowTest::windows1251CsvFile()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("из-1С.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "Контрагент;УНП" and "Альфа;100582333" in windows-1251.
    file.write("\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2;\xD3\xCD\xCF\r\n\xC0\xEB\xFC\xF4\xE0;100582333\r\n");
    // Closed first, so that the buffered bytes are on disk when the window reads the file.
    file.close();
    m_list->checkFile(path);
    QVERIFY(waitUntilDone());
    QCOMPARE(int(checker().rows().size()), 1);
    // A number from a table is placed by its cell, column B of row 2, where pasted text gives a
    // line.
    QCOMPARE(checker().rows()[0].place, QStringLiteral("B2"));
    QCOMPARE(verdictOf(QStringLiteral("100582333")), QStringLiteral("действует"));
}

void ListCheckWindowTest::badInputLosesNothing_data()
{
    // The kind chooses the way the input is given. One with a dot in it is also the name of the
    // file to make and check.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty paste") << "paste"
                                 << "В буфере обмена нет текста для проверки.";
    QTest::newRow("empty box") << "box"
                               << "Список пуст: вставьте или введите номера УНП.";
    QTest::newRow("no numbers") << "words"
                                << "В тексте нет ни одного девятизначного номера. Пропущено: строка 1 «только слова "
                                   "и 12345» — меньше девяти цифр.";
    QTest::newRow("file without numbers") << "nonumbers.txt"
                                          << "В файле «nonumbers.txt» нет ни одного девятизначного номера.";
    QTest::newRow("binary file")
        << "binary.bin"
        << "Файл «binary.bin» не похож на текст, CSV или книгу Excel (XLSX): в нём двоичные данные.";
    // The limit is tested with a single byte too many, so the size in the message is the real
    // limit and not a rounded one.
    QTest::newRow("file over 50 MB") << "large.txt"
                                     << "Файл «large.txt» больше 50 МБ; разделите список на части.";
    QTest::newRow("broken xlsx") << "broken.xlsx"
                                 << "Файл «broken.xlsx» повреждён или не является книгой Excel (XLSX).";
    QTest::newRow("Excel 97-2003 file")
        << "old.xls"
        << "Файл «old.xls» — книга Excel 97–2003 (.xls), её программа не читает: сохраните его в Excel или "
           "LibreOffice как .xlsx или .csv и откройте снова.";
    // The words in brackets are the system's own error text, so this row needs a run whose system
    // messages are in English.
    QTest::newRow("missing file") << "missing.txt"
                                  << "Не удалось прочитать файл «missing.txt»: такого файла нет (No such file or "
                                     "directory).";
}

void ListCheckWindowTest::badInputLosesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    // A good list is checked first: its row and its verdict are what the bad input must not
    // destroy.
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    // The box row needs an empty input; in the others the text put here has to be found unchanged
    // at the end.
    m_list->input()->setPlainText(kind == u"box" ? QString() : QStringLiteral("100582333"));

    QTemporaryDir dir;
    const QString path = dir.filePath(kind);
    QFile file(path);
    // Only the file kinds get a file, and the missing one is left out on purpose.
    if (kind.contains(QLatin1Char('.')) && kind != u"missing.txt") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit lengths are needed because the data holds zero bytes, at which a plain C
        // string would end. Several of these files contain a valid number, which must not be
        // picked out of them. The large file is resized to 50 × 1048576 + 1 = 52428801 bytes
        // without writing its content.
        if (kind == u"binary.bin")
            file.write(QByteArray("\x00\x01\x02\x03 100582333 \x00\xFF", 16));
        else if (kind == u"large.txt")
            QVERIFY(file.resize((qint64(50) << 20) + 1));
        else if (kind == u"broken.xlsx")
            file.write("PK\x03\x04 not really a workbook 100582333");
        else if (kind == u"old.xls")
            file.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00 100582333", 20));
        else
            file.write("ни одного номера");
        file.close();
    }
    if (kind == u"paste") {
        // Blanks alone count as no text.
        QApplication::clipboard()->setText(QStringLiteral("   "));
        m_list->table()->setFocus();
        QTest::keySequence(m_list, QKeySequence::Paste);
    } else if (kind == u"box") {
        QTest::mouseClick(m_list->checkButton(), Qt::LeftButton);
    } else if (kind == u"words") {
        QVERIFY(!m_list->checkText(QStringLiteral("только слова и 12345")));
    } else {
        m_list->checkFile(path);
        // Reading goes on after checkFile has returned, so the state is set within the call and
        // the message comes later.
        QVERIFY(m_list->isReading());
        QVERIFY(QTest::qWaitFor([this] { return !m_list->isReading(); }, 20000));
    }
    // Compares the whole list of boxes, so a second message about the same input would fail too.
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{message});
    QCOMPARE(int(checker().rows().size()), 1);
    QCOMPARE(verdictOf(QStringLiteral("100582333")), QStringLiteral("действует"));
    // In the box row the input was emptied by the test itself.
    if (kind != u"box")
        QCOMPARE(m_list->input()->toPlainText(), QStringLiteral("100582333"));
    QVERIFY(m_list->isVisible());
}

void ListCheckWindowTest::filterAndSort()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              return number == "600032395" ? registerHit(number, "2") : registerHit(number, "1");
          });
    // The order is chosen so that the list's order differs from the order by number.
    QVERIFY(m_list->checkText(QStringLiteral("600032395 100582334 100582333")));
    QVERIFY(waitUntilDone());
    // The table's model sorts and filters, so row numbers here are positions on the screen, not in
    // the list.
    QAbstractItemModel* shown = m_list->table()->model();
    QCOMPARE(shown->rowCount(), 3);
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("600032395"));
    m_list->table()->sortByColumn(ListCheckModel::Number, Qt::AscendingOrder);
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("100582333"));
    QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("600032395"));
    // In descending order the invalid number stands above the excluded and the active one.
    m_list->table()->sortByColumn(ListCheckModel::VerdictColumn, Qt::DescendingOrder);
    QCOMPARE(shown->index(0, ListCheckModel::VerdictColumn).data().toString(), Invalid);

    QComboBox* filter = m_list->verdictFilter();
    filter->setCurrentIndex(filter->findText(QStringLiteral("прекратил деятельность")));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("600032395"));
    // The invalid number belongs to the group of other remarks, not to those not checked.
    filter->setCurrentIndex(filter->findText(QStringLiteral("прочие замечания")));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("100582334"));
    // Every row but the plainly active ones.
    filter->setCurrentIndex(filter->findText(QStringLiteral("все с замечаниями")));
    // Three rows less the active one: both the excluded and the invalid number are remarks.
    QCOMPARE(shown->rowCount(), 2);
    filter->setCurrentIndex(0);
    QCOMPARE(shown->rowCount(), 3);
}

void ListCheckWindowTest::doubleClickLooksTheNumberUp()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(waitUntilDone());
    // Starts from another tab, so that the switch to the first one can be seen.
    m_fixture.window().TabControl1->setCurrentIndex(1);
    // The list check has already asked about this number; without the clearing the count at the
    // end would include that request.
    m_fixture.server().clearRequests();
    QTableView* table = m_list->table();
    // visualRect is in the viewport's coordinates, so the mouse events have to go to the viewport
    // and not to the table.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    // A double-click as the system sends it: a press and release, then the double-click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The number and the tab are set within the double-click; the record arrives with the server's
    // answer, hence the repeated check below.
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QStringLiteral("100582333"));
    QCOMPARE(m_fixture.window().TabControl1->currentIndex(), 0);
    QTRY_COMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("100582333"));
    QCOMPARE(requestsFor(TaxPath, QStringLiteral("100582333")), 1);
}

void ListCheckWindowTest::rowReportIsSavedForItsNumber()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("100582333 600032395")));
    QVERIFY(waitUntilDone());
    QTableView* table = m_list->table();
    // With this policy the table's actions themselves make up its right-click menu, which is why
    // the test looks for them in actions().
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* pdf = m_list->rowReports().pdfAction();
    QVERIFY(table->actions().contains(pdf));
    QVERIFY(table->actions().contains(m_list->rowReports().printAction()));
    QVERIFY(!pdf->isEnabled()); // no row chosen yet

    // The second row, chosen as a right-click would before its menu opens.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(1, 0)).center());
    // Choosing a row with a valid number is what enables the actions.
    QVERIFY(pdf->isEnabled());
    QVERIFY(m_list->rowReports().printAction()->isEnabled());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("справка.pdf"));
    // The row's report is made by the main window: the number goes into its lookup page, and its
    // report actions save the result.
    ReportActions* actions = m_fixture.window().reportActions();
    QString offered;
    // Stands in for the save dialog: it notes the suggested name and returns the path at once. It
    // captures locals by reference, so they have to live until the report is saved.
    actions->setFileNameChooser([&](QWidget*, const QString& suggested) {
        offered = suggested;
        return path;
    });
    // Created before the trigger, so that the signal cannot be missed.
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    pdf->trigger();
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QStringLiteral("600032395"));
    // The number has to be looked up before anything can be saved, so the limit is far longer than
    // the default.
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 30000);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    // The day in the name is that of the register's answer, not of the saving.
    QVERIFY(offered.endsWith(QStringLiteral("Справка_600032395_")
                             + m_fixture.window().lookupPage()->lastRecord().answeredAt.toString("yyyy-MM-dd")
                             + QStringLiteral(".pdf")));

    const QString text = squeezedPdfText(path);
    QVERIFY(text.contains(QStringLiteral("УНП:600032395")));
    // The address contains no blank, so it can be searched for in the squeezed text as it is.
    const QString address = m_fixture.server().baseUrl() + QStringLiteral("/grp/getData?unp=600032395");
    QVERIFY2(text.contains(QStringLiteral("Адресзапроса:") + address), qPrintable(text));
    // The first row's number must not get into the second row's report.
    QVERIFY(!text.contains(QStringLiteral("100582333")));
}

void ListCheckWindowTest::rowReportNeedsAValidNumber()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("100582334")));
    QVERIFY(waitUntilDone());
    QCOMPARE(verdictOf(QStringLiteral("100582334")), Invalid);
    QTableView* table = m_list->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    // Shows that the click did choose the row, so the actions are disabled because of the number
    // and not for want of a row.
    QCOMPARE(table->currentIndex().row(), 0);
    QVERIFY(!m_list->rowReports().pdfAction()->isEnabled());
    QVERIFY(!m_list->rowReports().printAction()->isEnabled());
    // Even when triggered, nothing is looked up.
    m_fixture.server().clearRequests();
    // The trigger stands for a way round the menu, such as a shortcut.
    m_list->rowReports().pdfAction()->trigger();
    // A request sent by mistake would come a little later, so it is given 200 ms to show up.
    QTest::qWait(200);
    QCOMPARE(requestsFor(TaxPath, QStringLiteral("100582334")), 0);
    QVERIFY(m_fixture.window().lookupPage()->Edit1->text() != QStringLiteral("100582334"));
}

void ListCheckWindowTest::rowReportWaitsForThePages()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("600032395")));
    QVERIFY(waitUntilDone());
    // The extract comes late: the report waits for it rather than saying the page did not load.
    Reply late = LoopbackServer::text("<html><body><p>Краткая выписка пришла позже</p></body></html>",
                                      "text/html; charset=utf-8");
    // Set after the list was checked, so the delay falls on the pages that the report needs and
    // not on the check.
    late.delayBeforeMs = 1500;
    m_fixture.server().on("/egrn/QR.jsp", late);
    QTableView* table = m_list->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("справка.pdf"));
    ReportActions* actions = m_fixture.window().reportActions();
    // The path is given at once, so the only thing left to wait for is the late page.
    actions->setFileNameChooser([&](QWidget*, const QString&) { return path; });
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    m_list->rowReports().pdfAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 30000);
    const QString text = squeezedPdfText(path);
    // The phrase comes from the delayed answer alone, so finding it shows that the saving waited.
    QVERIFY2(text.contains(QStringLiteral("Краткаявыпискапришлапозже")), qPrintable(text));
}

void ListCheckWindowTest::rowReportAfterAFailedLookupSavesNothing()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QVERIFY(m_list->checkText(QStringLiteral("600032395")));
    QVERIFY(waitUntilDone());
    // Changed only after the check, so the row keeps its good verdict and its enabled actions
    // while the lookup behind the report fails.
    m_fixture.server().on(TaxPath, LoopbackServer::status(404, "Not Found"));
    QTableView* table = m_list->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    bool asked = false;
    ReportActions* actions = m_fixture.window().reportActions();
    actions->setFileNameChooser([&](QWidget*, const QString&) {
        // Remembers that a file name was asked for at all, which must not happen without a record.
        asked = true;
        return QString();
    });
    m_list->rowReports().pdfAction()->trigger();
    // The lookup's own message is the one box expected.
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{notFound});
    // Leaves time for a late question about the file or a second message, which the two lines
    // below would catch.
    QTest::qWait(500);
    QVERIFY(!asked);
    QCOMPARE(m_fixture.boxes().texts(), QStringList{notFound});
}

void ListCheckWindowTest::closingWhileItRunsAsksAndStops()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              // Answers take three seconds, so the check cannot be over by the time the window is
              // closed.
              Reply slow = registerHit(number, "1");
              slow.delayBeforeMs = 3000;
              return slow;
          });
    QVERIFY(m_list->checkText(validNumbers(12).join(QLatin1Char(' '))));
    // Waits for the first four requests, so the closing meets requests that are really under way.
    QTRY_VERIFY(m_fixture.server().requests().size() >= 4);
    // The box's default answer stops the check.
    m_list->close();
    // The box is answered within close, so the window is hidden and the check stopped when the
    // call returns.
    QVERIFY(!m_list->isVisible());
    QVERIFY(!checker().isRunning());
    QCOMPARE(m_fixture.boxes().boxes().size(), 1);
    const ErrorBoxCatcher::Box box = m_fixture.boxes().boxes().constFirst();
    QCOMPARE(box.title, QStringLiteral("Проверка списка"));
    QCOMPARE(box.text, QStringLiteral("Проверка списка ещё идёт. Остановить её и закрыть окно?"));
    // The last number had not had its turn, and stopping marks it as not checked instead of
    // leaving it pending.
    QCOMPARE(verdictOf(validNumbers(12).constLast()), QStringLiteral("не проверен"));

    // A window with nothing running closes without a word.
    m_fixture.boxes().clear();
    // Closing only hides the window: the same one is shown again.
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    m_list->close();
    QVERIFY(!m_list->isVisible());
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

void ListCheckWindowTest::closingTheMainWindowStopsAtOnce()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              Reply slow = registerHit(number, "1");
              // Far longer than the limit of five seconds below, so a close that waited for even
              // one answer would fail.
              slow.delayBeforeMs = 15000;
              return slow;
          });
    QVERIFY(m_list->checkText(validNumbers(12).join(QLatin1Char(' '))));
    QTRY_VERIFY(m_fixture.server().requests().size() >= 4);
    QElapsedTimer clock;
    clock.start();
    m_fixture.window().close();
    QVERIFY(!m_list->isVisible());
    QVERIFY(!checker().isRunning());
    // Cleared before stop destroys the window; cleanup only clears it again.
    m_list = nullptr;
    // The window and its checker go without waiting for the answers still on their way.
    m_fixture.stop();
    // The time covers the closing and the destruction of the window with its checker.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("closing took %1 ms").arg(clock.elapsed())));
}

void ListCheckWindowTest::mainWindowStaysUsableWhileItRuns()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              Reply slow = registerHit(number, "1");
              // With four requests at a time at most, sixteen answers of 400 ms take at least 16 /
              // 4 × 400 = 1600 ms. The lookup below has to be over within that time for the check
              // to be still running after it.
              slow.delayBeforeMs = 400;
              return slow;
          });
    QVERIFY(m_list->checkText(validNumbers(16).join(QLatin1Char(' '))));
    QVERIFY(checker().isRunning());
    m_fixture.lookUp(QStringLiteral("100582333"));
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), QStringLiteral("100582333"));
    QVERIFY2(checker().isRunning(), "the lookup ran while the list was being checked");
    QVERIFY(waitUntilDone());
}

void ListCheckWindowTest::droppedWorkbookIsChecked()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("поставщики.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // C4 holds a plain number. C5 holds a formula with an empty stored value, as in a file no
    // spreadsheet program has calculated, so there is nothing to read from it.
    file.write(workbookWith("<row r=\"4\"><c r=\"C4\"><v>100582333</v></c></row>"
                            "<row r=\"5\"><c r=\"C5\"><f>C4*2</f><v></v></c></row>"));
    file.close();

    // The events only point to the data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF centre = QPointF(m_list->rect().center());
    // The events are made by hand and sent straight to the window, so no real drag takes place.
    // The enter event takes whole coordinates, the drop event fractional ones.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list, &enter);
    // Qt drops only where the drag was accepted, so without this a user could not drop the file at
    // all.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list, &drop);
    // Asks for the row as well as for an idle checker: right after the drop the checker may be
    // idle because nothing has been read yet.
    QVERIFY(QTest::qWaitFor([this] { return checker().rows().size() == 1 && !checker().isRunning(); }, 20000));
    QCOMPARE(checker().rows()[0].place, QStringLiteral("C4"));
    QCOMPARE(verdictOf(QStringLiteral("100582333")), QStringLiteral("действует"));
    // The window says which sheet was read and which cells hold formulas without a value.
    QVERIFY(m_list->readNotes()->isVisible());
    QCOMPARE(m_list->readNotes()->text(),
             QStringLiteral("Прочитан лист «Первый», номера из всех ячеек. 1 ячейка с формулой без сохранённого "
                            "значения: откройте файл в Excel или LibreOffice и сохраните его. Ячейки: C5."));
    // The notes are about the list read last, so text without a table hides them.
    QVERIFY(m_list->checkText(QStringLiteral("100582333")));
    QVERIFY(!m_list->readNotes()->isVisible());
    // Cells pasted from a spreadsheet: the column under "УНП" alone.
    QVERIFY(m_list->checkText(QStringLiteral("УНП\tТелефон\n100582333\t491038130\n")));
    // The telephone 491038130 would pass as a number too, and datesSortByDay checks it as one. It
    // is left out only because its column is not the one headed "УНП".
    QCOMPARE(int(checker().rows().size()), 1);
    QCOMPARE(m_list->readNotes()->text(), QStringLiteral("Прочитан столбец «УНП»."));
    // Lets the last check finish, so that it is not stopped halfway by the cleanup.
    QVERIFY(waitUntilDone());
}

void ListCheckWindowTest::datesSortByDay()
{
    serve(
        [](const QByteArray& number) {
            // The days are chosen so that sorting them as text would be wrong: text order puts
            // 01.02.2024 first and 15.06.2023 last, order by day puts 15.06.2023 first.
            const QByteArray date = number == "100582333"   ? "01.02.2024"
                                    : number == "600032395" ? "15.06.2023"
                                                            : "02.01.2025";
            // Written here because taxRecord has a fixed day. The record also lacks the outer
            // element and the code, so it is read from a smaller answer.
            return LoopbackServer::text("<ROW><VUNP>" + number + "</VUNP><VKODS>Ликвидирован</VKODS><DLIKV>" + date
                                            + "</DLIKV></ROW>",
                                        "text/xml; charset=UTF-8");
        },
        [](const QByteArray& number) { return registerHit(number, "2"); });
    // The list's order differs from the order by day, so rows left unsorted would fail.
    QVERIFY(m_list->checkText(QStringLiteral("100582333 600032395 491038130")));
    QVERIFY(waitUntilDone());
    m_list->table()->sortByColumn(ListCheckModel::TaxStatusChanged, Qt::AscendingOrder);
    QAbstractItemModel* shown = m_list->table()->model();
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("600032395"));
    QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("100582333"));
    QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("491038130"));
}

void ListCheckWindowTest::foundAndPassedOverAreShownBeforeTheCheck()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    // A grouped number after a plain one is found; digits that are no number are told, not dropped.
    m_list->input()->setFocus();
    // One part is inserted at once and the rest typed key by key, so the count has to follow both
    // ways of editing.
    m_list->input()->insertPlainText(QStringLiteral("191000015 191 000 030\nзаказ "));
    QTest::keyClicks(m_list->input(), QStringLiteral("123"));
    const QString found = QStringLiteral("Найдено номеров: 2. Пропущены строки и ячейки с цифрами, но без УНП (1): "
                                         "строка 2 «заказ 123» — меньше девяти цифр.");
    // The note may follow the typing with a delay, so it is waited for.
    QTRY_COMPARE(m_list->foundNotes()->text(), found);
    QVERIFY(m_list->foundNotes()->isVisible());
    QCOMPARE(m_list->foundNotes()->toolTip(), QStringLiteral("строка 2 «заказ 123» — меньше девяти цифр"));
    // Finding numbers is done in the window alone: until the button is pressed there are no rows
    // and no requests.
    QVERIFY(checker().rows().empty());
    QVERIFY(m_fixture.server().requests().isEmpty());

    QTest::mouseClick(m_list->checkButton(), Qt::LeftButton);
    QVERIFY(waitUntilDone());
    QCOMPARE(int(checker().rows().size()), 2);
    // The blanks within the grouped number are taken out, so 191 000 030 is asked about as
    // 191000030.
    QCOMPARE(checker().rows()[1].number, QStringLiteral("191000030"));
    QCOMPARE(m_list->foundNotes()->text(), found);

    // Text with no number at all says what it passed over.
    QVERIFY(!m_list->checkText(QStringLiteral("тел. 291234567")));
    // The digits are nine, but the word before them marks a telephone, and the message gives that
    // as the reason.
    QCOMPARE(m_fixture.boxes().texts(),
             QStringList{QStringLiteral("В тексте нет ни одного девятизначного номера. Пропущено: строка 1 «тел. "
                                        "291234567» — телефон.")});
}

void ListCheckWindowTest::countsKeepCeasedEndingAndFailedApart()
{
    serve(
        [](const QByteArray& number) {
            // The state register does answer for this number, and the row still counts as not
            // checked, because one failed side is enough.
            if (number == "491038130")
                return LoopbackServer::status(500, "Internal Server Error");
            return taxRecord(number, "1", "Действующий");
        },
        [](const QByteArray& number) {
            // Code 2 makes a partner that has ceased, 4 one that is ending, and 1 an active one.
            return registerHit(number, number == "600032395" ? "2" : number == "290000001" ? "4" : "1");
        });
    QVERIFY(m_list->checkText(QStringLiteral("100582333 600032395 290000001 491038130 100582334")));
    QVERIFY(waitUntilDone());
    // One row for each group: active, ending, ceased, invalid among the other remarks, and failed,
    // which makes 5.
    QCOMPARE(m_list->counts()->text(),
             QStringLiteral("проверено 5 из 5 · действует 1 · ликвидация / банкротство 1 · прекратил деятельность 1 · "
                            "прочие замечания 1 · не проверено 1"));
    // The tooltip says which verdicts a count takes in: a row never asked about and a row that
    // failed are counted together.
    QVERIFY(m_list->counts()->toolTip().contains(QStringLiteral("не проверено: не проверен, не удалось проверить")));
    // Bankruptcy in the colors of a state that is ending, in the register column and the verdict alike.
    const ListCheckModel* model = m_list->findChild<ListCheckModel*>();
    // The third number of the list, counted from 0; the model behind the table keeps the list's
    // order.
    const int bankrupt = 2;
    QCOMPARE(checker().rows()[bankrupt].number, QStringLiteral("290000001"));
    QCOMPARE(model->index(bankrupt, ListCheckModel::VerdictColumn).data(Qt::ForegroundRole).value<QColor>().rgba(),
             StatusColors::OrangeRed);
    QCOMPARE(model->index(bankrupt, ListCheckModel::RegisterStatus).data(Qt::ForegroundRole).value<QColor>().rgba(),
             StatusColors::OrangeRed);
}

void ListCheckWindowTest::escapeClosesAndAsksWhileItRuns()
{
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) {
              Reply slow = registerHit(number, "1");
              // Long enough for the check to be still running when the key is pressed.
              slow.delayBeforeMs = 3000;
              return slow;
          });
    QVERIFY(m_list->checkText(validNumbers(12).join(QLatin1Char(' '))));
    QTRY_VERIFY(m_fixture.server().requests().size() >= 4);
    m_list->table()->setFocus();
    // The key goes to the table and not to the window, so it has to close the window from there
    // too.
    QTest::keyClick(m_list->table(), Qt::Key_Escape);
    QVERIFY(!m_list->isVisible());
    QVERIFY(!checker().isRunning());
    QCOMPARE(m_fixture.boxes().texts(),
             QStringList{QStringLiteral("Проверка списка ещё идёт. Остановить её и закрыть окно?")});

    m_fixture.boxes().clear();
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    m_list->activateWindow();
    // A window shown again does not always become active by itself, and the focus set below has to
    // be real.
    QVERIFY(QTest::qWaitForWindowActive(m_list));
    m_list->input()->setFocus();
    // A text box handles keys itself, so closing from the input is tested apart. Nothing runs now,
    // so there is no question.
    QTest::keyClick(m_list->input(), Qt::Key_Escape);
    QVERIFY(!m_list->isVisible());
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

void ListCheckWindowTest::fitsTheScreenAndShowsTheVerdicts()
{
    // The part of the screen that panels and task bars leave free.
    const QRect free = m_list->screen()->availableGeometry();
    // The place is up to the window system, so a frame that is small enough passes even if it was
    // put partly outside.
    QVERIFY2(
        free.contains(m_list->frameGeometry())
            || (m_list->frameGeometry().width() <= free.width() && m_list->frameGeometry().height() <= free.height()),
        qPrintable(QStringLiteral("%1x%2 on %3x%4")
                       .arg(m_list->frameGeometry().width())
                       .arg(m_list->frameGeometry().height())
                       .arg(free.width())
                       .arg(free.height())));
    QTableView* table = m_list->table();
    // The invalid-number verdict stands for the longest text; the column has to be wider than the
    // bare text, since a cell has margins.
    const int longest = table->fontMetrics().horizontalAdvance(Verdicts::text(Verdict::InvalidNumber));
    QVERIFY(table->columnWidth(ListCheckModel::VerdictColumn) > longest);
    // The verdict column ends inside the table's view.
    const QHeaderView* header = table->horizontalHeader();
    // The position counts from the viewport's left edge, so position plus width is the column's
    // right edge. When it is within the viewport, the verdict is seen without scrolling sideways.
    QVERIFY(header->sectionViewportPosition(ListCheckModel::VerdictColumn)
                + header->sectionSize(ListCheckModel::VerdictColumn)
            <= table->viewport()->width());
}

// A window with no list yet counts none of none, in its bar and its counts alike.
void ListCheckWindowTest::emptyListIsNoneOfNone()
{
    // Nothing has been entered after init, so this is the window's first state.
    QCOMPARE(m_list->progress()->text(), QStringLiteral("0 из 0"));
    QVERIFY(m_list->counts()->text().startsWith(QStringLiteral("проверено 0 из 0")));
}

void ListCheckWindowTest::exportKeepsTheListsOwnColumns_data()
{
    // The three files have to give the same rows and the same cells, so one set of expectations
    // serves a workbook, an OpenDocument sheet and a text file.
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "03_counterparties_libreoffice.xlsx";
    QTest::newRow("ods") << "04_counterparties_libreoffice.ods";
    QTest::newRow("windows-1251 csv") << "06_counterparties_lo_ru_cp1251_semicolon.csv";
}

// A list read from a table is written back with its own columns, in their order, after the program's.
void ListCheckWindowTest::exportKeepsTheListsOwnColumns()
{
    QFETCH(QString, file);
    serve([](const QByteArray& number) { return taxRecord(number, "1", "Действующий"); },
          [](const QByteArray& number) { return registerHit(number, "1"); });
    m_list->checkFile(QStringLiteral(VECTRIS_LIST_DATA_DIR "/") + file);
    QVERIFY(waitUntilDone());
    QCOMPARE(int(checker().rows().size()), 11);
    // The list's headers in their order. Below, the one-based column first + 1 is "№", first + 2
    // the name, and so on up to first + 8, the note.
    const QStringList own = {"№",       "Наименование",   "УНП",        "Дата договора",
                             "Телефон", "Расчётный счёт", "Сумма, BYN", "Примечание"};
    QTemporaryDir dir;

    const QString xlsxPath = dir.filePath(QStringLiteral("итог.xlsx"));
    m_list->exportTo(xlsxPath);
    // Checked first, so that a failed save is not mistaken for a file the foreign reader cannot
    // read.
    QVERIFY(m_list->statusLine()->text().contains(QStringLiteral("Сохранено")));
    const QJsonObject cells = cellsByOpenpyxl(xlsxPath);
    // Gives a cell's value as text, whether the script reported a string or a number; a cell that
    // is not there gives an empty text.
    const auto cell = [&cells](const QString& reference) {
        return cells.value(reference).toObject().value(QStringLiteral("value")).toVariant().toString();
    };
    // The program's columns end with the verdict in I, so the list's own begin right after it, in
    // J.
    const int first = ListCheckModel::ColumnCount; // the list's first column, from 0
    for (int column = 0; column < own.size(); ++column)
        QCOMPARE(cell(XlsxCell::reference(2, first + column + 1)), own[column]);
    // The number's header comes twice: here as the program's column and again among the list's
    // own.
    QCOMPARE(cell(QStringLiteral("A2")), QStringLiteral("УНП"));
    QCOMPARE(cell(QStringLiteral("I2")), QStringLiteral("Вывод"));
    // The first row: its number checked, its name and sum beside the verdict; a text cell stays text.
    QCOMPARE(cell(QStringLiteral("A3")), QStringLiteral("290000001"));
    // The verdict is in the program's part of the row, before the list's own cells.
    QCOMPARE(cell(QStringLiteral("I3")), QStringLiteral("действует"));
    QCOMPARE(cell(XlsxCell::reference(3, first + 2)), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(cell(XlsxCell::reference(3, first + 5)), QStringLiteral("+375 29 123-45-67"));
    // A day reads as the day, not as a workbook's serial number of it.
    QCOMPARE(cell(XlsxCell::reference(3, first + 4)), QStringLiteral("01.02.2024"));
    // The account has to be stored as text: as a number its long row of digits could be rounded.
    QCOMPARE(cells.value(XlsxCell::reference(3, first + 6)).toObject().value(QStringLiteral("type")).toString(),
             QStringLiteral("str"));
    // Only the start is compared, so the way the decimals are written is left open.
    QVERIFY(cell(XlsxCell::reference(3, first + 7)).startsWith(QStringLiteral("1250")));
    // A row whose number stood among other text keeps that text in its own column.
    QCOMPARE(cell(XlsxCell::reference(5, first + 3)), QStringLiteral("УНП 290000027"));
    // The last own column, four data rows down: cells stay with their row and are not shifted.
    QCOMPARE(cell(XlsxCell::reference(6, first + 8)), QStringLiteral("телефон без кода - 9 цифр"));

    const QString csvPath = dir.filePath(QStringLiteral("итог.csv"));
    m_list->exportTo(csvPath);
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
    // "Сумма, BYN" quoted for its comma.
    QCOMPARE(lines.value(1), (ListCheckModel::headers() + own)
                                 .join(QLatin1Char(';'))
                                 .replace(QStringLiteral("Сумма, BYN"), QStringLiteral("\"Сумма, BYN\"")));
    // The name right before the number is the list's own order; in the program's columns the
    // number comes first, so this match can only lie in the kept part.
    QVERIFY2(lines.value(2).contains(QStringLiteral(";ООО «Ромашка»;290000001;")), qPrintable(lines.value(2)));
}

// Supplies the program's main function. The class with Q_OBJECT is defined in a source file and
// not in a header, so its generated moc code is included after it.
VECTRIS_TEST_MAIN(ListCheckWindowTest)
#include "tst_listcheckwindow.moc"
