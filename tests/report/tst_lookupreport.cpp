/*
 * Checks the report code against a lookup made of test data alone: the record, the page list and
 * the page texts are members of the test object, and the ShownLookup reads them through callbacks.
 * A test changes what the lookup shows by editing those members and then emits pageLoadChanged or
 * recordShown itself, since the edit signals nothing. Page texts are delivered by zero timers, so
 * a finished report has to be awaited in the event loop. Every test function and data row starts
 * from the fresh state that init builds.
 */
#include "registers/TaxpayerFields.h"
#include "report/CheckReport.h"
#include "report/LookupReport.h"
#include "report/ReportActions.h"
#include "report/ShownLookup.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>

// QVariant has to know the enum before pageText_data can put it in a column and QFETCH can take it
// out. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(ShownPage::Load)

namespace
{
const QString number = QStringLiteral("191000015");
const QDateTime answeredAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));

// The first two values are fixed because tests compare them. The rest are numbered by their place,
// so the third value ends in 3, and the loop keeps one value for each caption however many
// captions there are.
LookupRecord sampleRecord()
{
    QStringList values{number, QStringLiteral("ООО \"Ромашка\"")};
    while (values.size() < TaxpayerFields::captions().size())
        values << QStringLiteral("значение %1").arg(values.size() + 1);
    return {number, values, QStringLiteral("http://registers.test/grp/getData?unp=") + number, 200, answeredAt};
}

// The load ends two seconds after the record's answer, 09:05:09 against 09:05:07, so a source that
// took the record's time for a page's would be noticed. The values are given by position and have
// to follow the order of ShownPage's members.
ShownPage loadedPage(const QString& title, const QString& address)
{
    return {title,
            QStringLiteral("Страница «") + title + QStringLiteral("»"),
            address,
            200,
            answeredAt.addSecs(2),
            ShownPage::Load::Loaded,
            true,
            1};
}

// Applied to both the PDF's text and the expected line: "УНП: 191000015" is compared as
// "УНП:191000015", so a line wrapped in the PDF still matches.
QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}
} // namespace

// The report made of what the window hands over, without a window or a web view: the lookup's record,
// the pages' loads and their texts, which come later from the event loop as a view's do.
class LookupReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sourcesAreTheRecordsAnswerAndThePagesLoads();
    void pageText_data();
    void pageText();
    void waitEndsOnceNoPageLoads();
    void waitEndsAtTheLimit();
    void nothingComesOnceTheLookupHasGone();
    void commandsFollowTheRecordShown();
    void reportAskedForGoesWithItsRecord_data();
    void reportAskedForGoesWithItsRecord();
    void savedReportHoldsWhatWasHandedOver();

private:
    std::optional<CheckReport> madeReport();

    LookupRecord m_record;
    QList<ShownPage> m_pages;
    QStringList m_texts;
    QList<bool> m_leavesBeforeText; // the view is given another page before the text comes
    // Indices of the pages whose text was asked for. They tell a page that was never read from one
    // whose text was read and then dropped.
    QList<int> m_reads;
    std::unique_ptr<QWidget> m_header;
    // A QPointer because one test deletes the lookup itself: the pointer then turns null and the
    // delete in cleanup does nothing.
    QPointer<ShownLookup> m_lookup;
    ReportActions* m_actions = nullptr;
};

void LookupReportTest::init()
{
    m_record = sampleRecord();
    m_pages = {
        loadedPage(QStringLiteral("ЕГР-краткая"), QStringLiteral("http://registers.test/egrn/QR.jsp?N=") + number),
        loadedPage(QStringLiteral("Долги"), QStringLiteral("http://registers.test/debtor/#!ul;unp=") + number)};
    m_texts = {QStringLiteral("Краткая выписка из ЕГР"), QStringLiteral("Задолженность отсутствует")};
    m_leavesBeforeText = {false, false};
    m_reads.clear();
    // Plays the part of a view asked for its text. The text is taken at the call, and a page
    // marked as leaving has its serial raised from 1 to 2 before the text is delivered, so the
    // text arrives when the lookup already shows another serial.
    const auto read = [this](int index, QObject* context, ShownLookup::TextDone done) {
        m_reads << index;
        const QString text = m_texts.at(index);
        if (m_leavesBeforeText.at(index))
            ++m_pages[index].serial;
        // The context bounds the delivery: if it is destroyed before the timer fires, Qt drops the
        // call and done never runs.
        QTimer::singleShot(0, context, [done, text] { done(text); });
    };
    m_header = std::make_unique<QWidget>();
    m_lookup = new ShownLookup([this] { return m_record; }, [this] { return m_pages; }, read);
    m_actions = new ReportActions(*m_lookup, m_header.get());
}

void LookupReportTest::cleanup()
{
    delete m_lookup;
    m_header.reset();
}

// The report of what is handed over, or none when it does not come. It always comes from the event
// loop, even when every text is at hand at once.
std::optional<CheckReport> LookupReportTest::madeReport()
{
    std::optional<CheckReport> made;
    LookupReport::make(*m_lookup, [&made](const CheckReport& report) { made = report; });
    // A report that is there as soon as make returns counts as none, so a callback run inside the
    // call fails the test. Otherwise the event loop runs until the report comes or the default
    // wait of qWaitFor is over.
    if (made || !QTest::qWaitFor([&made] { return made.has_value(); }))
        return std::nullopt;
    return made;
}

void LookupReportTest::sourcesAreTheRecordsAnswerAndThePagesLoads()
{
    // The second page has had no answer: status 0 and a null time have to reach its source
    // unchanged. The record comes first among the sources, so page i is source i + 1 and two pages
    // make three sources.
    m_pages[1].status = 0;
    m_pages[1].loadEndedAt = QDateTime();
    const QList<ReportSource> sources = LookupReport::sources(*m_lookup);
    QCOMPARE(sources.size(), 3);
    QCOMPARE(sources.at(0).address, m_record.address);
    QCOMPARE(sources.at(0).status, 200);
    QCOMPARE(sources.at(0).answeredAt, answeredAt);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(sources.at(i + 1).name, m_pages.at(i).sourceName);
        QCOMPARE(sources.at(i + 1).address, m_pages.at(i).address);
        QCOMPARE(sources.at(i + 1).status, m_pages.at(i).status);
        QCOMPARE(sources.at(i + 1).answeredAt, m_pages.at(i).loadEndedAt);
    }
}

// The column read tells whether the view is asked for its text, loaded what the report then says
// of the page. They differ in the second row alone, where the text was asked for but its page had
// gone by the time it came.
void LookupReportTest::pageText_data()
{
    QTest::addColumn<ShownPage::Load>("load");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("leavesBeforeText");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("loaded") << ShownPage::Load::Loaded << true << false << true << true;
    QTest::newRow("left for another page before its text came")
        << ShownPage::Load::Loaded << true << true << true << false;
    QTest::newRow("failed") << ShownPage::Load::Failed << true << false << false << false;
    QTest::newRow("still loading") << ShownPage::Load::Loading << true << false << false << false;
    QTest::newRow("never asked for") << ShownPage::Load::NotLoaded << false << false << false << false;
    QTest::newRow("no view to read") << ShownPage::Load::Loaded << false << false << false << false;
}

// A page's text counts only when its last load succeeded and its view still shows that page once the
// text comes; the other page is not touched by it.
void LookupReportTest::pageText()
{
    QFETCH(ShownPage::Load, load);
    QFETCH(bool, readable);
    QFETCH(bool, leavesBeforeText);
    QFETCH(bool, read);
    QFETCH(bool, loaded);
    m_pages[0].load = load;
    m_pages[0].readable = readable;
    m_leavesBeforeText[0] = leavesBeforeText;

    const std::optional<CheckReport> made = madeReport();
    QVERIFY(made.has_value());
    const CheckReport& report = *made;
    QCOMPARE(report.number, number);
    QCOMPARE(report.checkedAt, answeredAt);
    QCOMPARE(report.fields.size(), TaxpayerFields::captions().size());
    QCOMPARE(report.fields.at(1).value, m_record.values.at(1));
    QCOMPARE(report.pages.size(), 2);
    QCOMPARE(report.pages.at(0).title, QStringLiteral("ЕГР-краткая"));
    QCOMPARE(report.pages.at(0).loaded, loaded);
    QCOMPARE(report.pages.at(0).text, loaded ? m_texts.at(0) : QString());
    QCOMPARE(m_reads.contains(0), read);
    QVERIFY(report.pages.at(1).loaded);
    QCOMPARE(report.pages.at(1).text, m_texts.at(1));
    // A page whose text is missing is still listed as a source, so the count is the record plus
    // two pages in each row.
    QCOMPARE(report.sources.size(), 3);
}

// The limit of an hour cannot run out during the test, so the callback can only come from
// pageLoadChanged.
void LookupReportTest::waitEndsOnceNoPageLoads()
{
    m_pages[0].load = ShownPage::Load::Loading;
    int calls = 0;
    LookupReport::whenPagesEnded(*m_lookup, std::chrono::hours(1), [&calls] { ++calls; });
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
    // Another page's word while this one still loads does not end the wait.
    emit m_lookup->pageLoadChanged();
    QCOMPARE(calls, 0);

    // A failed load ends the wait as a successful one does: what counts is that no page is loading
    // any more. Further signals must not call back a second time.
    m_pages[0].load = ShownPage::Load::Failed;
    emit m_lookup->pageLoadChanged();
    QCOMPARE(calls, 1);
    emit m_lookup->pageLoadChanged();
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

// Even a limit of zero is met through the event loop: calls is 0 right after the request and 1
// once events have run, though the first page is still loading. The end of that load must not add
// a second call.
void LookupReportTest::waitEndsAtTheLimit()
{
    m_pages[0].load = ShownPage::Load::Loading;
    int calls = 0;
    LookupReport::whenPagesEnded(*m_lookup, std::chrono::milliseconds(0), [&calls] { ++calls; });
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    m_pages[0].load = ShownPage::Load::Loaded;
    emit m_lookup->pageLoadChanged();
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void LookupReportTest::nothingComesOnceTheLookupHasGone()
{
    int reports = 0;
    int waits = 0;
    LookupReport::make(*m_lookup, [&reports](const CheckReport&) { ++reports; });
    LookupReport::whenPagesEnded(*m_lookup, std::chrono::milliseconds(0), [&waits] { ++waits; });
    delete m_lookup;
    // Gives the pending zero timers their turn. Without running the loop both counters would be 0
    // even if the callbacks had outlived the lookup.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
    QCOMPARE(waits, 0);
}

// The record is there from init on, yet the commands start disabled: it is the recordShown signal
// that switches the button and its three commands, both ways.
void LookupReportTest::commandsFollowTheRecordShown()
{
    const QList<QAction*> commands{m_actions->pdfAction(), m_actions->printAction(), m_actions->copyAction()};
    QVERIFY(!m_actions->button()->isEnabled());
    for (QAction* command : commands)
        QVERIFY(!command->isEnabled());

    emit m_lookup->recordShown(true);
    QVERIFY(m_actions->button()->isEnabled());
    for (QAction* command : commands)
        QVERIFY(command->isEnabled());
    m_actions->copyAction()->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), TaxpayerFields::captions().size());
    QVERIFY(lines.at(1).endsWith(QStringLiteral(": ООО \"Ромашка\"")));
    QVERIFY(m_actions->suggestedPath().endsWith(QStringLiteral("Справка_191000015_2026-03-04.pdf")));

    emit m_lookup->recordShown(false);
    QVERIFY(!m_actions->button()->isEnabled());
    for (QAction* command : commands)
        QVERIFY(!command->isEnabled());
}

void LookupReportTest::reportAskedForGoesWithItsRecord_data()
{
    QTest::addColumn<QString>("numberMeanwhile");
    QTest::addColumn<bool>("asked");

    QTest::newRow("same record") << number << true;
    QTest::newRow("another lookup meanwhile") << QStringLiteral("190000017") << false;
}

// A report asked for along with its lookup is made once the pages have ended, and only if the lookup
// still shows the record it was asked for.
void LookupReportTest::reportAskedForGoesWithItsRecord()
{
    QFETCH(QString, numberMeanwhile);
    QFETCH(bool, asked);
    int choices = 0;
    // The chooser serves as a probe: being asked for a file name shows that the report went ahead.
    m_actions->setFileNameChooser([&choices](QWidget*, const QString&) {
        ++choices;
        return QString(); // cancelled: nothing is written
    });
    m_pages[1].load = ShownPage::Load::Loading;
    m_actions->reportWhenPagesEnded(ReportActions::Kind::SavePdf);
    // The number changes after the request and before the pages end. In the second row 190000017
    // no longer equals the 191000015 asked for, so the chooser must stay unasked.
    m_record.number = numberMeanwhile;
    QCoreApplication::processEvents();
    QCOMPARE(choices, 0);

    m_pages[1].load = ShownPage::Load::Loaded;
    emit m_lookup->pageLoadChanged();
    // Compared without running the event loop: the chooser has to have been asked by the time the
    // signal returns.
    QCOMPARE(choices, asked ? 1 : 0);
}

void LookupReportTest::savedReportHoldsWhatWasHandedOver()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("справка.pdf"));
    m_actions->setFileNameChooser([path](QWidget*, const QString&) { return path; });
    // The failed page's text stays in m_texts, so finding it in the PDF would mean that the page
    // was read in spite of its state.
    m_pages[1].load = ShownPage::Load::Failed;
    emit m_lookup->recordShown(true);

    QSignalSpy saved(m_actions, &ReportActions::reportSaved);
    m_actions->pdfAction()->trigger();
    QVERIFY(saved.wait(30000));
    QCOMPARE(saved.constFirst().constFirst().toString(), path);
    const QString text = squeezed(pdfText(path));
    for (const QString& line : {QStringLiteral("УНП: ") + number, m_texts.at(0), CheckReports::pageNotLoaded(),
                                QStringLiteral("Адрес запроса: ") + m_record.address, m_pages.at(0).address})
        QVERIFY2(text.contains(squeezed(line)), qPrintable(line));
    QVERIFY(!text.contains(squeezed(m_texts.at(1))));
}

VECTRIS_TEST_MAIN(LookupReportTest)
#include "tst_lookupreport.moc"
