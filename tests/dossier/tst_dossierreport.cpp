/*
 * Saves the main window's report as a PDF and checks the text read back from it, with and without
 * a loaded dossier. Before each test init() starts the fixture, sets the register's answers and
 * looks a number up, since the report is about the record found. A test then may change an answer,
 * loads the dossier through openLoadedDossier() and calls savedReport(). Most comparisons squeeze
 * both the PDF's text and the expected words, because line wraps in the PDF are not predictable.
 */
#include "dossier/DossierWindow.h"
#include "registers/DossierTexts.h"
#include "report/ReportActions.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{
// The text of a PDF without blanks or line breaks, so that a line the PDF wraps still matches.
QString squeezed(const QString& text)
{
    // remove() edits its string in place, hence the copy. Expected strings must be squeezed as
    // well, unless they have no blanks to begin with.
    return QString(text).remove(QRegularExpression(QStringLiteral("\\s+")));
}
} // namespace

// "Справка (PDF)" of a number whose dossier has been loaded holds the dossier's signs and sections, each
// with its sources; without a loaded dossier it holds none of them.
class DossierReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportWithoutDossier();
    void reportWithLoadedDossier();
    void firstPageStartsWithTheVerdict_data();
    void firstPageStartsWithTheVerdict();
    void dossierRecordOfAnotherAnswer();
    void licencesNotReceived();

private:
    QString savedReport();
    void openLoadedDossier(const QString& number);

    WindowFixture m_fixture;
    // Kept for the whole run, so a report saved by one test is still there when the next begins;
    // see savedReport().
    QTemporaryDir m_folder;
};

void DossierReportTest::init()
{
    // If the fixture does not start, Qt Test skips the test function itself.
    QVERIFY(m_fixture.start());
    // The answers have to be in place before lookUp() sends its requests.
    EntityAnswers::install(m_fixture.server());
    m_fixture.lookUp(EntityAnswers::facts().number);
    // The lookup goes on in the event loop. Without a valid record the tests would have nothing to
    // report on.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.window().lookupPage()->lastRecord().isValid(), 20000);
}

void DossierReportTest::cleanup()
{
    m_fixture.stop();
}

// Saves the report through the same action the user has and returns its text, or an empty string
// when no report is saved within 30 seconds. The file stays in m_folder for a test that needs its
// pages.
QString DossierReportTest::savedReport()
{
    const QString path = m_folder.filePath(QStringLiteral("справка.pdf"));
    // The path is the same each time, so an older report has to go first or its text could be
    // taken for the new one.
    QFile::remove(path);
    ReportActions* actions = m_fixture.window().reportActions();
    // Answers the question for a file name without a dialog. The path is captured by value, as the
    // chooser stays set after this function returns.
    actions->setFileNameChooser([path](QWidget*, const QString&) { return path; });
    // The spy has to exist before the action is triggered. wait() notices only signals that come
    // after it starts, so this relies on the report being saved from the event loop and not inside
    // trigger().
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    actions->pdfAction()->trigger();
    if (!saved.wait(30000))
        return QString();
    return pdfText(path);
}

// Opens the dossier and waits until every answer is in or has failed. It has to stay void, because
// QVERIFY returns without a value.
void DossierReportTest::openLoadedDossier(const QString& number)
{
    m_fixture.window().openDossier(number);
    DossierWindow* window = m_fixture.window().dossierWindow(number);
    QVERIFY(window);
    QVERIFY(QTest::qWaitFor([window] { return window->isLoaded(); }, 20000));
}

void DossierReportTest::reportWithoutDossier()
{
    const QString text = savedReport();
    QVERIFY(text.contains(QStringLiteral("Справка о проверке контрагента")));
    QVERIFY2(!text.contains(QStringLiteral("Досье")), qPrintable(text));

    // A dossier still loading is not printed either.
    m_fixture.window().openDossier(EntityAnswers::facts().number);
    DossierWindow* window = m_fixture.window().dossierWindow(EntityAnswers::facts().number);
    QVERIFY(window);
    window->close();
    // Nothing has waited since openDossier(), so the answers have not been taken in yet.
    QVERIFY(!window->isLoaded());
    // savedReport() runs the event loop after the window was closed, and the report still must
    // have no dossier.
    QVERIFY(!savedReport().contains(QStringLiteral("Досье")));
}

void DossierReportTest::reportWithLoadedDossier()
{
    const EntityAnswers::Facts facts = EntityAnswers::facts();
    openLoadedDossier(facts.number);
    DossierWindow* window = m_fixture.window().dossierWindow(facts.number);

    const QString text = squeezed(savedReport());
    // After the report's own content, before its closing lines and the appendix of the services asked.
    const qsizetype signs = text.indexOf(QStringLiteral("Досье:признаки"));
    QVERIFY(text.indexOf(squeezed(QStringLiteral("Сведения из Государственного реестра плательщиков"))) < signs);
    QVERIFY(signs < text.indexOf(QStringLiteral("Проверил:")));
    // The last "Источники" is the appendix's heading, even if the word stands earlier in the
    // report.
    QVERIFY(signs < text.lastIndexOf(QStringLiteral("Источники")));
    for (SectionKind kind : Dossiers::kinds())
        QVERIFY2(text.contains(squeezed(QStringLiteral("Досье: ") + Dossiers::title(kind))),
                 qPrintable(Dossiers::title(kind)));
    // The signs are taken from the window, so the report must agree with what the user sees there,
    // whatever the rules for signs are.
    for (const DossierSign& sign : window->signs())
        QVERIFY2(text.contains(squeezed(sign.text)), qPrintable(sign.text));
    QVERIFY(text.contains(
        squeezed(QStringLiteral("Положительный признак: Зарегистрирован ") + DossierTexts::day(facts.registered))));
    for (const QString& expected :
         {facts.fullName, facts.addresses.first(), facts.activityCodes.first(), facts.registeringBody, facts.email})
        QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected));
    // Each section with its source in words, the address asked, the status and the time of its answer.
    QVERIFY(text.contains(squeezed(QStringLiteral("Источник: ЕГР, карточка — ") + m_fixture.server().baseUrl()
                                   + QStringLiteral("/api/v2/egr/getBaseInfoByRegNum/") + facts.number
                                   + QStringLiteral(" · HTTP 200"))));
    // In a source line a dash stands right before the address once blanks are gone. The count
    // below goes by that dash, so the licence page's address, which follows a colon, is not
    // counted.
    QVERIFY(text.contains(
        squeezed(QStringLiteral("Источник: МНС, реестр плательщиков — ") + m_fixture.server().baseUrl())));
    // The calls, and the copy of the register of barred suppliers that the main window gives its dossiers.
    QCOMPARE(text.count(QStringLiteral("—") + m_fixture.server().baseUrl()), 9);
    QVERIFY(text.contains(squeezed(QStringLiteral("Досье: Госзакупки"))));
    // The licences after the tax register's section, each with its page in the register.
    QVERIFY(text.indexOf(squeezed(QStringLiteral("Досье: Лицензии")))
            > text.indexOf(squeezed(QStringLiteral("Досье: Реестр плательщиков МНС"))));
    for (const QString& expected :
         {QStringLiteral("11 — Медицинская деятельность"), QStringLiteral("Номер лицензии: 02040/0512345"),
          QStringLiteral("Статус: Действующая"), QStringLiteral("Срок действия: с 15.03.2019 по 14.03.2029"),
          QStringLiteral("Страница в реестре: ") + m_fixture.server().baseUrl() + QStringLiteral("/onelicense/7001"),
          QStringLiteral("24 — Перевозки"), QStringLiteral("Источник: Реестр лицензий — ")})
        QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected));
    // The tax register's record once: the dossier's part refers to the record printed above.
    QCOMPARE(text.count(squeezed(QStringLiteral("полное наименование плательщика")), Qt::CaseInsensitive), 1);
    // The dossier got the same tax answer as the lookup, so a reference is enough.
    // dossierRecordOfAnotherAnswer() covers the case where the two differ.
    QVERIFY(text.contains(squeezed(QStringLiteral("Сведения те же, что в разделе"))));
    // An entity visible in the PDF would mean that a text was escaped twice on its way into the
    // HTML.
    QVERIFY2(!text.contains(QStringLiteral("&quot;")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("&amp;")));
}

void DossierReportTest::firstPageStartsWithTheVerdict_data()
{
    // The kind travels as an int and is cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withDossier");
    QTest::addColumn<QStringList>("firstLines");
    const EntityAnswers::Facts active = EntityAnswers::facts();
    const EntityAnswers::Facts ending = EntityAnswers::facts({EntityAnswers::Kind::InLiquidation});
    // Without a dossier there is no "Итог" line: the tax register's status stands in its place,
    // and the next line says where the state in the ЕГР is found.
    QTest::newRow("active, no dossier")
        << int(EntityAnswers::Kind::LegalEntity) << false
        << QStringList{QStringLiteral("Справка о проверке контрагента"), active.shortName,
                       QStringLiteral("МНС: «") + active.taxStatusText + QStringLiteral("»"),
                       QStringLiteral("Состояние в ЕГР — на странице «ЕГР-краткая» ниже; досье не загружалось"),
                       QStringLiteral("УНП: ") + active.number};
    // The same number with its dossier: now the verdict comes third, and both registers' states
    // share one line.
    QTest::newRow("active, dossier loaded")
        << int(EntityAnswers::Kind::LegalEntity) << true
        << QStringList{QStringLiteral("Справка о проверке контрагента"), active.shortName,
                       QStringLiteral("Итог: действует"),
                       QStringLiteral("ЕГР — «%1», МНС — «%2»").arg(active.stateText, active.taxStatusText),
                       QStringLiteral("УНП: ") + active.number};
    // Two stop signs come between the states and the number. Their expected texts end with the
    // state itself, without the closing quote, so what follows it is left open.
    QTest::newRow("in liquidation, dossier loaded")
        << int(EntityAnswers::Kind::InLiquidation) << true
        << QStringList{QStringLiteral("Справка о проверке контрагента"),
                       ending.shortName,
                       QStringLiteral("Итог: ликвидация / реорганизация / банкротство"),
                       QStringLiteral("ЕГР — «%1», МНС — «%2»").arg(ending.stateText, ending.taxStatusText),
                       QStringLiteral("Стоп-признак: ЕГР: состояние «") + ending.stateText,
                       QStringLiteral("Стоп-признак: МНС: состояние «") + ending.taxStatusText,
                       QStringLiteral("УНП: ") + ending.number};
}

void DossierReportTest::firstPageStartsWithTheVerdict()
{
    QFETCH(int, kind);
    QFETCH(bool, withDossier);
    QFETCH(QStringList, firstLines);
    const EntityAnswers::Options options{EntityAnswers::Kind(kind)};
    const QString number = EntityAnswers::facts(options).number;
    // init() has already looked up the default number. Only a kind with another number needs its
    // own answers and a new lookup.
    if (number != EntityAnswers::facts().number) {
        EntityAnswers::install(m_fixture.server(), options);
        m_fixture.lookUp(number);
        // The record from init() is already valid, so validity would tell nothing here; the number
        // shows that the new answer has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.window().lookupPage()->lastRecord().number, number, 20000);
    }
    if (withDossier)
        openLoadedDossier(number);
    // The text is used only to see that a report was saved; the pages are then read from the file
    // it left.
    QVERIFY(!savedReport().isEmpty());
    const QStringList pages = pdfPages(m_folder.filePath(QStringLiteral("справка.pdf")));
    QVERIFY(!pages.isEmpty());
    // In this order from the page's top, whatever lines the PDF wraps.
    const QString page = squeezed(pages.first());
    // With -1 the first search starts at 0, and the check below wants the title exactly there.
    qsizetype at = -1;
    for (const QString& line : firstLines) {
        // Each search starts one character after the start of the line before. With the title at 0
        // the name is searched from 1, so a line standing above its predecessor is not found.
        const qsizetype next = page.indexOf(squeezed(line), at + 1);
        QVERIFY2(next > at && (at >= 0 || next == 0), qPrintable(line + QStringLiteral("\n---\n") + pages.first()));
        at = next;
    }
    // The name, the verdict and its states lead: nothing stands between them.
    QVERIFY(page.startsWith(squeezed(firstLines.at(0) + firstLines.at(1) + firstLines.at(2) + firstLines.at(3))));
}

void DossierReportTest::dossierRecordOfAnotherAnswer()
{
    // The tax register answers the dossier otherwise than it answered the lookup: the dossier's record is
    // printed in full, its name's quotes as characters.
    const QString number = EntityAnswers::facts().number;
    QString tax = QString::fromUtf8(EntityAnswers::taxBody());
    // [^<]* stops at the next tag, so only the name's own text is replaced. In the XML the
    // entities stand for plain quotes and an ampersand.
    tax.replace(QRegularExpression(QStringLiteral("<VNAIMP>[^<]*</VNAIMP>")),
                QStringLiteral("<VNAIMP>ООО &quot;Ромашка&quot; &amp; К</VNAIMP>"));
    // Set after init() has finished the lookup, so only the dossier gets the changed name and the
    // two records differ.
    m_fixture.server().on("/grp/getData", LoopbackServer::text(tax.toUtf8(), "text/xml; charset=UTF-8"));
    openLoadedDossier(number);
    const QString text = savedReport();
    // The text is not squeezed here, so the blanks count and the line must come out of the PDF
    // unwrapped.
    QVERIFY2(text.contains(QStringLiteral("Полное наименование плательщика: ООО \"Ромашка\" & К")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("&quot;")));
    QVERIFY(!text.contains(QStringLiteral("&amp;")));
}

void DossierReportTest::licencesNotReceived()
{
    // Replaces the answer before the dossier is opened. A failed call still ends the loading, or
    // openLoadedDossier() would run into its time limit.
    m_fixture.server().on("/api/licenses/getAllPaged", LoopbackServer::status(503, "Service Unavailable"));
    openLoadedDossier(EntityAnswers::facts().number);
    const QString text = squeezed(savedReport());
    const qsizetype section = text.indexOf(squeezed(QStringLiteral("Досье: Лицензии")));
    QVERIFY2(section >= 0, qPrintable(text));
    // The search starts at the licences' heading, so a message printed in an earlier section does
    // not count.
    QVERIFY2(text.indexOf(squeezed(QStringLiteral("не получено: сервер реестра занят")), section) > section,
             qPrintable(text.mid(section)));
    // The server's own status line has to be printed as well as the message in words.
    QVERIFY(text.indexOf(squeezed(QStringLiteral("HTTP/1.1 503 Service Unavailable")), section) > section);
}

VECTRIS_TEST_MAIN(DossierReportTest)
#include "tst_dossierreport.moc"
