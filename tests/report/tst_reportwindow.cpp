/*
 * Runs the main window against a local HTTP server that gives the register's answer and two web
 * pages, and checks what the user gets: commands, suggested names, the written PDF, the clipboard
 * and dialogs. The init method starts the window and sets the replies; a test may replace a reply
 * before its lookup, and waits for the page loads where their texts matter. For a PDF, saveReport
 * answers the file dialog, triggers the command and reads the text back from the file. Each test
 * has a temporary folder of its own, so its contents show what a save left behind.
 */
#include "app/TabbedTemplate.h"
#include "identity/ProgramIdentity.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "registers/TaxpayerFields.h"
#include "report/CheckReport.h"
#include "report/ReportActions.h"
#include "tests/support/PdfText.h"
#include "tests/support/ProgramMessages.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowReadings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace
{
// The upper limit for page loads, saves and dialogs. The waits using it end as soon as their
// condition holds, so a larger value slows down failing tests only.
constexpr int PageTimeoutMs = 30000;

// The number is also written out in the answer, in the extract page and in expected strings below,
// so a change here has to be made there as well.
const QString number = QStringLiteral("191000015");

// The ten values the answer below gives, in the record's order.
const QStringList values{number,
                         QStringLiteral("ООО <b>Ромашка</b> & Co"),
                         QStringLiteral("Общество с ограниченной ответственностью \"Ромашка-Плюс\""),
                         QStringLiteral("г. Минск, ул. Примерная, д. 1, пом. 2"),
                         QStringLiteral("2003-02-13"),
                         QStringLiteral("104"),
                         QStringLiteral("Инспекция МНС по Советскому району г. Минска"),
                         QStringLiteral("Ликвидирован"),
                         QStringLiteral("2021-06-30"),
                         QStringLiteral("Решение регистрирующего органа")};

// The name holds markup characters as the service wrote them: the extraction takes the text between the
// tags as it is.
const QByteArray answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><ROW><VUNP>191000015</VUNP>"
                          "<VNAIMK>ООО <b>Ромашка</b> & Co</VNAIMK>"
                          "<VNAIMP>Общество с ограниченной ответственностью &quot;Ромашка-Плюс&quot;</VNAIMP>"
                          "<VPADRES>г. Минск, ул. Примерная, д. 1, пом. 2</VPADRES><DREG>2003-02-13</DREG>"
                          "<NMNS>104</NMNS><VMNS>Инспекция МНС по Советскому району г. Минска</VMNS>"
                          "<VKODS>Ликвидирован</VKODS><DLIKV>2021-06-30</DLIKV>"
                          "<VLIKV>Решение регистрирующего органа</VLIKV></ROW></ROWSET>";

// Phrases from the bodies of this page and the next are searched for in the PDF to tell which
// page's text got into the report. No phrase may therefore occur in both.
const QByteArray extractPage = "<html><head><title>Выписка</title></head><body>"
                               "<h1>Краткая выписка из ЕГР</h1><p>Регистрационный номер 191000015</p></body></html>";
const QByteArray debtorPage = "<html><head><title>Должники</title></head><body>"
                              "<p>Задолженность по платежам в бюджет отсутствует</p></body></html>";

// Text without any blank or line break, so that a line the PDF wraps still matches.
QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Hidden entries and folders count too, so a temporary file left under a dotted name would be
// noticed.
QStringList filesIn(const QString& folder)
{
    QStringList result;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        result << info.fileName();
    return result;
}
} // namespace

class ReportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandsWaitForARecord();
    void suggestedName_data();
    void suggestedName();
    void savedReportHoldsTheCheck();
    void pageThatDidNotLoad_data();
    void pageThatDidNotLoad();
    void newNumbersReportHasNoPageOfTheNumberBefore();
    void cancelledDialogWritesNothing();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void copyPutsTenLines();
    void copyFromTheRecordsMenu_data();
    void copyFromTheRecordsMenu();
    void printOpensThePrintDialog();
    void signatureNamesTheSettingsName();
    void shortcutsSaveAndPrint();

private:
    void lookUpAndWaitForPages();
    void answerTheLookup();
    QString saveReport(const QString& path);

    // One fixture serves the whole class, but init starts it and cleanup stops it around each
    // test. References to its window or server are to be taken anew after a restart.
    WindowFixture m_fixture;
    // Deletes the folder with all its files when reset.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The replies are set once the fixture has started; a test that restarts it has to call
// answerTheLookup again. A QVERIFY that fails here keeps the test function from running.
void ReportWindowTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(m_fixture.start());
    answerTheLookup();
}

// Replies are chosen by path without the query, so "/grp/getData" answers
// "/grp/getData?unp=191000015". The debtor page has its number in the address's fragment, which is
// never sent to a server, so this reply is the same for any number.
void ReportWindowTest::answerTheLookup()
{
    LoopbackServer& server = m_fixture.server();
    server.on("/grp/getData", LoopbackServer::text(answer, "text/xml; charset=utf-8"));
    server.on("/egrn/QR.jsp", LoopbackServer::text(extractPage, "text/html; charset=utf-8"));
    server.on("/debtor/", LoopbackServer::text(debtorPage, "text/html; charset=utf-8"));
}

void ReportWindowTest::cleanup()
{
    m_fixture.stop();
    m_folder.reset();
}

// The checks in here return from this method only: after a failure the calling test goes on,
// though it already counts as failed.
void ReportWindowTest::lookUpAndWaitForPages()
{
    m_fixture.lookUp(number);
    // The record has to be on show when lookUp returns; it is the two pages that are waited for.
    QCOMPARE(shownRecord(m_fixture.window()), values);
    // A failed load counts as ended, so a test with a 404 page can use the same wait. Tests that
    // need a certain outcome check the load state afterwards.
    const auto ended = [](const WebBrowser* browser) {
        return browser->loadState() == WebBrowser::LoadState::Loaded
               || browser->loadState() == WebBrowser::LoadState::Failed;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(m_fixture.window().lookupPage()->WebBrowser1), PageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(ended(m_fixture.window().lookupPage()->WebBrowser3), PageTimeoutMs);
}

// Saves the report through its menu command, the file dialog answered with the path; the text of the
// written PDF, or an empty text when nothing was written.
QString ReportWindowTest::saveReport(const QString& path)
{
    ReportActions* actions = m_fixture.window().reportActions();
    QString offered;
    actions->setFileNameChooser([&](QWidget*, const QString& suggested) {
        offered = suggested;
        return path;
    });
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    // Boxes shown before the save are counted, so that only a new one ends the wait. With one box
    // already there, the count has to reach 2.
    const int boxesBefore = m_fixture.boxes().boxes().size();
    actions->pdfAction()->trigger();
    // A save ends either in the signal or in a message box, and whichever comes first ends the
    // wait. A timeout and a failed save both give an empty text; the fixture's boxes tell them
    // apart.
    if (!QTest::qWaitFor([&] { return saved.size() > 0 || m_fixture.boxes().boxes().size() > boxesBefore; },
                         PageTimeoutMs))
        return QString();
    return saved.isEmpty() ? QString() : pdfText(path);
}

void ReportWindowTest::commandsWaitForARecord()
{
    TTabbedForm& window = m_fixture.window();
    // At the header's right end, before the guide's command only, beside the title's text, which keeps its
    // place.
    const QRect button(window.ReportButton->mapTo(window.HeaderToolBar, QPoint(0, 0)), window.ReportButton->size());
    // QRect::right() is the last pixel inside, left + width - 1. A button at 100 that is 30 wide
    // ends at 129, so the guide's button has to start at 130.
    QCOMPARE(button.right() + 1, window.GuideButton->mapTo(window.HeaderToolBar, QPoint(0, 0)).x());
    // The label still reaches the toolbar's last pixel, so the report button lies over it and
    // takes no room from it.
    QCOMPARE(window.ToolBarLabel->geometry().right(), window.HeaderToolBar->width() - 1);
    // The text is taken as centred in its label, so it ends half its width to the right of the
    // centre: a centre of 400 and a text 200 wide give 500, and the button has to start beyond
    // that.
    const int titleRight = window.ToolBarLabel->geometry().center().x()
                           + window.ToolBarLabel->fontMetrics().horizontalAdvance(window.ToolBarLabel->text()) / 2;
    QVERIFY(button.left() > titleRight);
    QStringList captions;
    for (QAction* action : window.ReportButton->menu()->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{"Справка (PDF)", "Печать", "Копировать сведения"}));
    QVERIFY(!window.ReportButton->isEnabled());
    QVERIFY(!window.reportActions()->pdfAction()->isEnabled());

    m_fixture.lookUp(number);
    QVERIFY(window.ReportButton->isEnabled());
    QVERIFY(window.reportActions()->printAction()->isEnabled());
    QVERIFY(window.reportActions()->copyAction()->isEnabled());

    // A lookup that fails leaves no record to report on.
    m_fixture.server().on("/grp/getData", LoopbackServer::status(404, "Not Found"));
    // The window showed a record a moment ago, so the same number with a 404 answer checks that
    // the commands are switched off again and not merely left as they were at the start.
    m_fixture.lookUp(number);
    QTRY_COMPARE(m_fixture.boxes().texts(), QStringList{notFound});
    QVERIFY(!window.ReportButton->isEnabled());
    QVERIFY(!window.reportActions()->copyAction()->isEnabled());
}

void ReportWindowTest::suggestedName_data()
{
    // Where the user's folders file (XDG_CONFIG_HOME/user-dirs.dirs) puts the documents, relative to the
    // home folder, or nothing for no such file; what is at that place; the folder suggested.
    QTest::addColumn<QString>("documentsEntry");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expectedFolder");
    QTest::newRow("documents folder") << ""
                                      << "folder"
                                      << "Documents";
    QTest::newRow("documents folder of the user's folders file") << "Документы"
                                                                 << "folder"
                                                                 << "Документы";
    QTest::newRow("no documents folder") << ""
                                         << ""
                                         << "";
    QTest::newRow("documents folder of the user's folders file missing") << "Документы"
                                                                         << ""
                                                                         << "";
    QTest::newRow("file in the documents folder's place") << ""
                                                          << "file"
                                                          << "";
}

void ReportWindowTest::suggestedName()
{
    QFETCH(QString, documentsEntry);
    QFETCH(QString, made);
    QFETCH(QString, expectedFolder);
    const QDir home(m_folder->path());
    // Without an entry in the folders file Qt takes "Documents" in the home folder, so that is
    // where the rows with an empty entry put their folder or file.
    const QString documents = documentsEntry.isEmpty() ? QStringLiteral("Documents") : documentsEntry;
    if (made == QLatin1String("folder"))
        QVERIFY(home.mkpath(documents));
    // Here the path exists but is no folder. A check for existence alone would suggest a place
    // where nothing can be saved; the row expects the home folder.
    if (made == QLatin1String("file")) {
        QFile file(home.filePath(documents));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The config folder is made in each row, even when it stays empty, so that Qt never reads the
    // folders file of the user who runs the tests.
    QVERIFY(home.mkpath(QStringLiteral("config")));
    if (!documentsEntry.isEmpty()) {
        QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // Qt puts the home folder in place of $HOME, so the entry "Документы" leads to that folder
        // inside the temporary one. The file object ends with this block, which writes the line
        // out before anything reads it.
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + documentsEntry.toUtf8() + "\"\n");
    }
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    // The environment is shared by the whole process and a failed check returns early, so a guard
    // puts both variables back. A null value means that XDG_CONFIG_HOME was not set before; it is
    // then removed, as an empty value would not be the same state.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        if (configBefore.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    m_fixture.lookUp(number);
    // An empty expectedFolder leaves the home folder itself. The date is taken from the record and
    // not from the clock, so a run across midnight still matches.
    const QString expected =
        QDir(home.filePath(expectedFolder))
            .filePath(QStringLiteral("Справка_191000015_")
                      + m_fixture.window().lookupPage()->lastRecord().answeredAt.toString("yyyy-MM-dd")
                      + QStringLiteral(".pdf"));
    QCOMPARE(m_fixture.window().reportActions()->suggestedPath(), QDir::cleanPath(expected));
}

void ReportWindowTest::savedReportHoldsTheCheck()
{
    // The answer's time has to lie between this moment and the check after the lookup, which shows
    // that it belongs to this lookup without knowing it exactly.
    const QDateTime before = QDateTime::currentDateTime();
    lookUpAndWaitForPages();
    // The wait lets failed loads through as well, but this test needs the texts of both pages.
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded);
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded);
    const LookupRecord lookup = m_fixture.window().lookupPage()->lastRecord();
    QVERIFY(lookup.answeredAt >= before && lookup.answeredAt <= QDateTime::currentDateTime());

    const QString path = m_folder->filePath(QStringLiteral("справка.pdf"));
    const QString text = saveReport(path);
    QVERIFY2(!text.isEmpty(), qPrintable(m_fixture.boxes().texts().join('\n')));
    // The confirmation of a save must not be among the fixture's boxes; it is looked for further
    // down among the top-level widgets.
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    // The PDF has to be the only entry: nothing made on the way to it may stay beside it.
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("справка.pdf")});

    const QString base = m_fixture.server().baseUrl();
    const QString squeezedText = squeezed(text);
    // Entries joined from several pieces check their order too. The status and the answer's time
    // become "HTTP-статус:200Датаивремяответа:", so nothing but blanks may stand between them in
    // the PDF, and a status belonging to another address does not match.
    QStringList expected{QStringLiteral("Справка о проверке контрагента"),
                         QStringLiteral("УНП: ") + number,
                         QStringLiteral("Дата и время проверки: ") + CheckReports::timeText(lookup.answeredAt),
                         QStringLiteral("Программа: Вектрис Беларусь ") + ProgramIdentity::version(),
                         QStringLiteral("Краткая выписка из ЕГР"),
                         QStringLiteral("Регистрационный номер 191000015"),
                         QStringLiteral("Задолженность по платежам в бюджет отсутствует"),
                         QStringLiteral("Адрес запроса: ") + base + QStringLiteral("/grp/getData?unp=") + number,
                         QStringLiteral("HTTP-статус: 200") + QStringLiteral("Дата и время ответа: ")
                             + CheckReports::timeText(lookup.answeredAt),
                         QStringLiteral("Адрес запроса: ") + base + QStringLiteral("/egrn/QR.jsp?N=") + number
                             + QStringLiteral("HTTP-статус: 200"),
                         QStringLiteral("Адрес запроса: ") + base + QStringLiteral("/debtor/#!ul;unp=") + number
                             + QStringLiteral("HTTP-статус: 200"),
                         QStringLiteral("Сведения получены из общедоступных государственных реестров")};
    // Each field with its caption, the name's markup characters as written.
    const QStringList captions = TaxpayerFields::captions();
    // Caption and value are joined, so a value under the wrong caption is not found even though
    // both are in the text.
    for (int i = 0; i < captions.size(); ++i)
        expected << captions.at(i) + values.at(i);
    for (const QString& line : expected)
        QVERIFY2(squeezedText.contains(squeezed(line)), qPrintable(line + QStringLiteral("\n---\n") + text));
    // Searched for in the text with its blanks: had the name been taken as markup, the tags would
    // be gone and the ampersand might have changed.
    QVERIFY(text.contains(QStringLiteral("ООО <b>Ромашка</b> & Co")));
    QVERIFY(!text.contains(CheckReports::pageNotLoaded()));

    // The saved file is confirmed in a box that does not block, with a way to its folder; the next save
    // starts in that folder.
    QMessageBox* confirmation = nullptr;
    // The box is found by its title. Visibility is asked for as well, because a closed box can
    // stay in the list until it is deleted.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Файл сохранён"))
            confirmation = box;
    }
    QVERIFY(confirmation);
    QVERIFY(!confirmation->isModal());
    QVERIFY(confirmation->text().contains(QStringLiteral("справка.pdf")));
    QStringList buttons;
    for (QAbstractButton* button : confirmation->buttons())
        buttons << button->text();
    QVERIFY2(buttons.contains(QStringLiteral("Открыть папку")), qPrintable(buttons.join(',')));
    confirmation->close();
    QCOMPARE(QFileInfo(m_fixture.window().reportActions()->suggestedPath()).absolutePath(),
             QFileInfo(path).absolutePath());
    // The folder is remembered but the name is not: after saving as "справка.pdf" the suggestion
    // is built anew from the number and the date.
    QCOMPARE(QFileInfo(m_fixture.window().reportActions()->suggestedPath()).fileName(),
             QStringLiteral("Справка_191000015_") + lookup.answeredAt.toString("yyyy-MM-dd") + QStringLiteral(".pdf"));

    // Page 1 starts with the partner's name and the tax register's state, before the details.
    const QString top = squeezed(pdfPages(path).constFirst());
    QVERIFY2(top.startsWith(squeezed(QStringLiteral("Справка о проверке контрагента ООО <b>Ромашка</b> & Co "
                                                    "МНС: «Ликвидирован»"))),
             qPrintable(top));
}

// The two rows differ in what is known of the page. A 404 is an answer, so its status and time are
// reported; a page still loading has neither, and the report says that the status is unknown and
// that there is no answer.
void ReportWindowTest::pageThatDidNotLoad_data()
{
    QTest::addColumn<bool>("extractLoads");
    QTest::addColumn<QString>("missingPage");
    QTest::addColumn<QString>("missingSource");
    QTest::newRow("debtor page not found") << true << "Страница «Долги» страница не загружена"
                                           << "/debtor/#!ul;unp=191000015 HTTP-статус: 404 Дата и время ответа:";
    QTest::newRow("extract page still loading")
        << false << "Страница «ЕГР-краткая» страница не загружена"
        << "/egrn/QR.jsp?N=191000015 HTTP-статус: неизвестен Дата и время ответа: ответа нет";
}

void ReportWindowTest::pageThatDidNotLoad()
{
    QFETCH(bool, extractLoads);
    QFETCH(QString, missingPage);
    QFETCH(QString, missingSource);
    TTabbedForm& window = m_fixture.window();
    if (extractLoads) {
        m_fixture.server().on("/debtor/", LoopbackServer::status(404, "Not Found", "<html><body>нет</body></html>"));
        lookUpAndWaitForPages();
        QCOMPARE(window.lookupPage()->WebBrowser3->loadState(), WebBrowser::LoadState::Failed);
    } else {
        // The extract is held back for ten seconds so that its load is still running when the
        // report is made. The check of its state just before the save confirms this, so everything
        // up to there has to fit into the delay.
        LoopbackServer::Reply slow = LoopbackServer::text(extractPage, "text/html; charset=utf-8");
        slow.delayBeforeMs = 10000;
        m_fixture.server().on("/egrn/QR.jsp", slow);
        // The common wait would sit out the slow extract too, so the lookup is started directly
        // and the debtor page alone is awaited.
        m_fixture.lookUp(number);
        QTRY_COMPARE_WITH_TIMEOUT(window.lookupPage()->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded,
                                  PageTimeoutMs);
        QCOMPARE(window.lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loading);
    }

    const QString text = saveReport(m_folder->filePath(QStringLiteral("справка.pdf")));
    QVERIFY(!text.isEmpty());
    const QString squeezedText = squeezed(text);
    QVERIFY2(squeezedText.contains(squeezed(missingPage)), qPrintable(text));
    QVERIFY2(squeezedText.contains(squeezed(missingSource)), qPrintable(text));
    // Exactly one: the page that did load must not be marked as missing.
    QCOMPARE(text.count(CheckReports::pageNotLoaded()), 1);
    // The rows mirror each other: the extract's heading is there exactly when the extract loads,
    // and the debtor page's text exactly when it does not.
    QCOMPARE(squeezedText.contains(squeezed(QStringLiteral("Краткая выписка из ЕГР"))), extractLoads);
    QVERIFY(squeezedText.contains(squeezed(QStringLiteral("Задолженность по платежам"))) != extractLoads);
}

// The pages of the number looked up before are not reported under the next one: the debtor page below
// reads its number once, when it loads, and the next number's extract is slow to come.
void ReportWindowTest::newNumbersReportHasNoPageOfTheNumberBefore()
{
    const QString next = QStringLiteral("191000028");
    LoopbackServer& server = m_fixture.server();
    // Dropping the two characters "N=" leaves the number, so "N=191000028" gives a page that names
    // 191000028. The first number is answered at once and any other after ten seconds, which keeps
    // the second extract loading during the save.
    server.on("/egrn/QR.jsp", [](const RecordedRequest& request) {
        LoopbackServer::Reply reply =
            LoopbackServer::text("<html><body><p>Выписка по номеру " + request.query().mid(2) + "</p></body></html>",
                                 "text/html; charset=utf-8");
        if (request.query() != "N=191000015")
            reply.delayBeforeMs = 10000;
        return reply;
    });
    // The script runs once for each load: "#!ul;unp=191000028" gives "Долгов у 191000028 нет". If
    // the view followed the new fragment without loading the page again, the text would go on
    // naming the former number.
    server.on("/debtor/", LoopbackServer::text("<html><body><p id=\"debt\"></p><script>"
                                               "document.getElementById('debt').textContent = 'Долгов у ' + "
                                               "/unp=(\\d*)/.exec(location.hash)[1] + ' нет';</script></body></html>",
                                               "text/html; charset=utf-8"));
    lookUpAndWaitForPages();
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded);

    // The replacement is made in a copy, since the other tests use the same answer. All fields but
    // the number stay as they were, so the number alone tells the two records apart.
    server.on("/grp/getData", LoopbackServer::text(QByteArray(answer).replace(number.toLatin1(), next.toLatin1()),
                                                   "text/xml; charset=utf-8"));
    m_fixture.lookUp(next);
    QCOMPARE(m_fixture.window().lookupPage()->VUNP->text(), next);
    // Only the fragment of the debtor page's address changes; its page still loads anew.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.window().lookupPage()->WebBrowser3->loadState(), WebBrowser::LoadState::Loaded,
                              PageTimeoutMs);
    // The extract finished loading for the former number earlier on. While its new load runs, the
    // report has to call the page not loaded and must not fall back on the earlier text.
    QCOMPARE(m_fixture.window().lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loading);
    const QString text = saveReport(m_folder->filePath(QStringLiteral("справка.pdf")));
    QVERIFY(!text.isEmpty());
    QVERIFY2(squeezed(text).contains(squeezed(QStringLiteral("УНП: ") + next)), qPrintable(text));
    // One search covers the record, the request addresses and the page texts, as each of them
    // would carry the former number.
    QVERIFY2(!text.contains(number), qPrintable(text));
    QVERIFY(squeezed(text).contains(squeezed(QStringLiteral("Страница «ЕГР-краткая» страница не загружена"))));
    QVERIFY(squeezed(text).contains(squeezed(QStringLiteral("Долгов у ") + next + QStringLiteral(" нет"))));
}

void ReportWindowTest::cancelledDialogWritesNothing()
{
    m_fixture.lookUp(number);
    ReportActions* actions = m_fixture.window().reportActions();
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    // An empty name is how the chooser reports a cancelled dialog.
    actions->setFileNameChooser([](QWidget*, const QString&) { return QString(); });
    actions->pdfAction()->trigger();
    // Nothing signals that a save did not happen, so a save or message that comes late gets 200 ms
    // to show itself before the checks.
    QTest::qWait(200);
    QVERIFY(saved.isEmpty());
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
    QVERIFY(filesIn(m_folder->path()).isEmpty());
}

void ReportWindowTest::failedSaveLeavesNothing_data()
{
    // Tests run as root, who may write into a read-only folder: these paths fail for anyone.
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder that does not exist") << "нет такой папки/справка.pdf";
    // The test makes "файл" a plain file, so the path leads through something that cannot be a
    // folder.
    QTest::newRow("file taken for a folder") << "файл/справка.pdf";
}

void ReportWindowTest::failedSaveLeavesNothing()
{
    QFETCH(QString, relativePath);
    // Made in both rows, this file also shows what a failed save must leave alone: it has to be
    // the only entry afterwards and to keep its size.
    QFile plain(m_folder->filePath(QStringLiteral("файл")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("не папка");
    plain.close();

    m_fixture.lookUp(number);
    const QString path = m_folder->filePath(relativePath);
    QVERIFY(saveReport(path).isEmpty());
    QCOMPARE(m_fixture.boxes().boxes().size(), 1);
    const QString message = m_fixture.boxes().texts().constFirst();
    // The beginning up to the colon and the closing full stop are fixed; the reason between them
    // is left open, so the check does not depend on its wording.
    QVERIFY2(message.startsWith(QStringLiteral("Не удалось сохранить справку в файл «") + QDir::toNativeSeparators(path)
                                + QStringLiteral("»: ")),
             qPrintable(message));
    QVERIFY(message.endsWith(QLatin1Char('.')));
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("файл")});
    // The size is in bytes, not characters: in UTF-8 the seven Cyrillic letters take two bytes
    // each and the blank one, 15 in all.
    QCOMPARE(QFileInfo(plain).size(), qint64(QByteArray("не папка").size()));
}

void ReportWindowTest::copyPutsTenLines()
{
    m_fixture.lookUp(number);
    // Emptied first, so that text left by an earlier copy cannot pass for the result of this
    // command.
    QGuiApplication::clipboard()->clear();
    m_fixture.window().reportActions()->copyAction()->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.at(0), QStringLiteral("УНП плательщика: 191000015"));
    QCOMPARE(lines.at(1), QStringLiteral("краткое наименование плательщика: ООО <b>Ромашка</b> & Co"));
    QCOMPARE(lines.at(9), QStringLiteral("основание изменения состояния плательщика: Решение регистрирующего органа"));
    const QStringList captions = TaxpayerFields::captions();
    // A line is the trimmed caption, one blank and the value: "УНП плательщика:" and "191000015"
    // give "УНП плательщика: 191000015". The trimming keeps blanks around a caption from doubling
    // the one in between.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(lines.at(i), captions.at(i).trimmed() + QLatin1Char(' ') + values.at(i));
}

void ReportWindowTest::copyFromTheRecordsMenu_data()
{
    QTest::addColumn<QString>("widgetName");
    QTest::addColumn<QStringList>("expectedMenu");
    // A value label keeps offering to copy its selection.
    QTest::newRow("value") << "VNAIMK" << QStringList{"Копировать", "Выделить всё", "Копировать сведения"};
    // A caption offers no copying of a selection, so the report's command stands alone in its
    // menu.
    QTest::newRow("caption") << "Label7" << QStringList{"Копировать сведения"};
}

void ReportWindowTest::copyFromTheRecordsMenu()
{
    QFETCH(QString, widgetName);
    QFETCH(QStringList, expectedMenu);
    m_fixture.lookUp(number);
    TTabbedForm& window = m_fixture.window();
    QWidget* widget = widgetName == QLatin1String("VNAIMK") ? static_cast<QWidget*>(window.lookupPage()->VNAIMK)
                                                            : window.lookupPage()->Label7;
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    QGuiApplication::clipboard()->clear();

    QStringList offered;
    // An open menu can keep sendEvent from returning, so the code after it could not reach the
    // menu. A timer started beforehand fires inside the menu's own event loop, reads the entries,
    // triggers the one wanted and closes the menu.
    QTimer picker;
    picker.setInterval(20);
    connect(&picker, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the entries are read, so a second tick cannot list them twice. The test
        // also takes the stopped timer as the sign that a menu was found.
        picker.stop();
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        // The entry is looked up by its text, since its place differs: third for a value and first
        // for a caption.
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Копировать сведения"))
                action->trigger();
        menu->close();
    });
    picker.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    QTRY_VERIFY(!picker.isActive());
    QCOMPARE(offered, expectedMenu);
    QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).size(), 10);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("УНП плательщика: 191000015\n")));
}

void ReportWindowTest::printOpensThePrintDialog()
{
    lookUpAndWaitForPages();
    bool dialogSeen = false;
    QTimer closer;
    closer.setInterval(20);
    // The print dialog is modal and holds up the code that opened it, so a timer has to find and
    // reject it. Rejecting means that nothing is printed. Another kind of modal window is left
    // alone and does not count as the dialog.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            dialog->reject();
        }
    });
    closer.start();
    m_fixture.window().reportActions()->printAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(dialogSeen, PageTimeoutMs);
    // A message that follows the rejected dialog gets a moment to appear, as cancelling must not
    // be reported as an error.
    QTest::qWait(100);
    QVERIFY(m_fixture.boxes().boxes().isEmpty());
}

// The name the settings file gives under "[report] checkedBy" is on the report's signature line, after
// the disclaimer and before the appendix of sources; without one, the line is left for the pen.
void ReportWindowTest::signatureNamesTheSettingsName()
{
    lookUpAndWaitForPages();
    // The fixture's usual settings give no name, so the line asks for both name and signature.
    // With a name set, the bracket asks for the signature alone.
    QString text = squeezed(saveReport(m_folder->filePath(QStringLiteral("без имени.pdf"))));
    QVERIFY2(text.contains(squeezed(QStringLiteral("Проверил: ____________ (ФИО, подпись)"))), qPrintable(text));

    // The name is handed over when the fixture starts, so it has to be stopped and started again.
    // The replies and the lookup are then repeated, while the temporary folder stays, which is why
    // the second PDF has a name of its own.
    m_fixture.stop();
    QVERIFY(
        m_fixture.start({}, [](Settings& settings) { settings.reportCheckedBy = QStringLiteral("Иванова А. П."); }));
    answerTheLookup();
    lookUpAndWaitForPages();
    const QString path = m_folder->filePath(QStringLiteral("с именем.pdf"));
    text = squeezed(saveReport(path));
    const QString line = squeezed(QStringLiteral("Проверил: Иванова А. П. ____________ (подпись)"));
    QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY(text.indexOf(squeezed(QStringLiteral("Сведения получены"))) < text.indexOf(line));
    // The sources are the appendix at the end, on a page after the signature's.
    const QStringList pages = pdfPages(path);
    // With fewer than two pages, first and last would be the same page and the two checks below
    // would contradict each other.
    QVERIFY(pages.size() >= 2);
    QVERIFY(!pages.constFirst().contains(QStringLiteral("Адрес запроса")));
    QVERIFY(pages.constLast().contains(QStringLiteral("Источники")));
    // This phrase is written without its blank because it is searched for in the squeezed text,
    // while the pages above are searched as they are.
    QVERIFY(text.indexOf(line) < text.indexOf(QStringLiteral("Адресзапроса")));
}

// Ctrl+S saves the report and Ctrl+P prints it from anywhere in the main window, as the menu's commands
// (which show the keys) do.
void ReportWindowTest::shortcutsSaveAndPrint()
{
    ReportActions* actions = m_fixture.window().reportActions();
    QCOMPARE(actions->pdfAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(actions->printAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QVERIFY(m_fixture.window().ReportButton->toolTip().contains(QStringLiteral("Ctrl+S")));
    QVERIFY(m_fixture.window().ReportButton->toolTip().contains(QStringLiteral("Ctrl+P")));
    lookUpAndWaitForPages();
    // Qt passes shortcuts to the actions of the active window, so the test waits until the window
    // is active before it sends a key.
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));

    const QString path = m_folder->filePath(QStringLiteral("ctrl-s.pdf"));
    bool asked = false;
    actions->setFileNameChooser([&](QWidget*, const QString&) {
        asked = true;
        return path;
    });
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    // The key goes to an input field and not to the window: the field must not keep it, and the
    // window's action has to answer.
    QTest::keyClick(m_fixture.window().lookupPage()->Edit1, Qt::Key_S, Qt::ControlModifier);
    // Checked without a wait: the chooser is asked while the key is still being handled, and only
    // the writing of the file is awaited below.
    QVERIFY(asked);
    QTRY_VERIFY_WITH_TIMEOUT(saved.size() == 1, PageTimeoutMs);
    // The save has opened its confirmation, which can hold the activation. It is closed and the
    // window activated again, as Ctrl+P might not reach the window's action otherwise.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->close();
    }
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));

    bool dialogSeen = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            dialog->reject();
        }
    });
    // Running before the key is sent, since the modal dialog can keep keyClick from returning
    // until the timer rejects it.
    closer.start();
    QTest::keyClick(m_fixture.window().lookupPage()->Edit1, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(dialogSeen, PageTimeoutMs);
}

VECTRIS_TEST_MAIN(ReportWindowTest)
#include "tst_reportwindow.moc"
