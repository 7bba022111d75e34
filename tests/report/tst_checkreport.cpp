/*
 * Builds one sample report with fixed data and checks it in two forms: as the text of its HTML,
 * and as a PDF saved to disk and read back page by page. The HTML tests cover wording, order and
 * escaping; the PDF tests cover what depends on page breaks, such as headings, closing lines and
 * footers. Page-break rules are tried by lengthening the extract line by line until each block has
 * met the foot of a page. The PDFs go to one temporary folder, so each test needs its own file
 * names.
 */
#include "identity/ProgramIdentity.h"
#include "registers/TaxpayerFields.h"
#include "report/CheckReport.h"
#include "report/CheckReportHtml.h"
#include "report/PdfInfo.h"
#include "report/ReportDocument.h"
#include "tests/support/PdfText.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimeZone>

namespace
{
// Passes the HTML through a text document and takes the plain text, so the tests compare what a
// reader sees. Markup that was not escaped would vanish or change here.
QString documentText(const CheckReport& report)
{
    QTextDocument document;
    document.setHtml(CheckReports::toHtml(report));
    return document.toPlainText();
}

// One report with a good half and a failed half: the first page loaded and its source answered
// with 200, while the second page did not load and its source has status 0 and no time. The fixed
// UTC+3 moment keeps the printed times independent of the machine's zone, and the report is made
// 60 seconds later, at 09:06:07.
CheckReport sample()
{
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 5, 7), QTimeZone(3 * 3600));
    return CheckReports::forNumber(
        QStringLiteral("191000015"),
        {"191000015", "ООО \"Ромашка\"", "Общество \"Ромашка\"", "г. Минск", "2003-02-13", "104", "Инспекция",
         "Действующий", "", ""},
        {{QStringLiteral("ЕГР-краткая"), true, QStringLiteral("Выписка\nиз ЕГР")},
         {QStringLiteral("Долги"), false, QString()}},
        {{QStringLiteral("Реестр"), QStringLiteral("http://a/grp/getData?unp=191000015"), 200, at},
         {QStringLiteral("Долги"), QStringLiteral("http://a/debtor/#!ul;unp=191000015"), 0, QDateTime()}},
        at, at.addSecs(60));
}

// The sample with an extract page of the given number of lines.
CheckReport withExtractLines(int count)
{
    // Replaces the text of the first page with numbered lines, so each line can be told from the
    // others. A count of 0 gives an empty page text, not the sample's own.
    CheckReport report = sample();
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Строка %1 текста выписки").arg(i);
    report.pages[0].text = lines.join(QLatin1Char('\n'));
    return report;
}

// Takes out all white space. A long heading may be wrapped in the PDF, and its line break would
// otherwise hide it from a comparison.
QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Expected wording shared by the tests. The footer serves both to prove that it is on a page and
// to leave it out when the body is examined.
const QString footer = QStringLiteral("Справка о проверке контрагента, УНП 191000015");
const QString unsigned_ = QStringLiteral("Проверил: ____________ (ФИО, подпись)");

// A page's lines without its footer and blank lines.
QStringList bodyLines(const QString& page)
{
    // Drops the footer and the page count by their wording, so a change to either text must be
    // made here too, or the lines will be taken for the report's body.
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.contains(footer) && !text.startsWith(QStringLiteral("стр. ")))
            lines << text;
    }
    return lines;
}
} // namespace

// Table-driven tests here come as pairs, where the slot ending in _data supplies the rows of its
// namesake. The PDF tests save a new file for each row, so the number of rows decides how long the
// run takes.
class CheckReportTest : public QObject
{
    Q_OBJECT

private slots:
    void timeText_data();
    void timeText();
    void fieldLines();
    void suggestedFileName();
    void reportNamesEverything();
    void firstLinesNameThePartner();
    void pageTextInLines();
    void serverTextsPrintAsWritten_data();
    void serverTextsPrintAsWritten();
    void pdfNamesTheNumberOnEveryPage();
    void headingsStayWithTheirText_data();
    void headingsStayWithTheirText();
    void paragraphAtAPageFootIsPrintedOnce_data();
    void paragraphAtAPageFootIsPrintedOnce();
    void closingLinesNeverStandAlone_data();
    void closingLinesNeverStandAlone();
    void sourcesCloseTheReport();
    void signatureLine_data();
    void signatureLine();
    void infoNeedsAClassicTrailer_data();
    void infoNeedsAClassicTrailer();

private:
    // Shared by all the PDF tests and removed with the test object. Two tests both save a report
    // of 20 lines, for example, and only the prefix keeps closing-20.pdf apart from 20.pdf.
    QTemporaryDir m_folder;
};

// The offset is always written out, even for UTC. The western row has an offset of -12600 seconds,
// which must print as -03:30, with the minus sign applying to hours and minutes together. A moment
// that was never set gives an empty text.
void CheckReportTest::timeText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");
    const QDate date(2026, 12, 16);
    const QTime time(23, 4, 5);
    QTest::newRow("Minsk") << QDateTime(date, time, QTimeZone(3 * 3600)) << "16.12.2026 23:04:05 UTC+03:00";
    QTest::newRow("UTC") << QDateTime(date, time, Qt::UTC) << "16.12.2026 23:04:05 UTC+00:00";
    QTest::newRow("west, half hours") << QDateTime(date, time, QTimeZone(-(3 * 3600 + 1800)))
                                      << "16.12.2026 23:04:05 UTC-03:30";
    QTest::newRow("none") << QDateTime() << "";
}

void CheckReportTest::timeText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(CheckReports::timeText(moment), expected);
}

void CheckReportTest::fieldLines()
{
    // Fields with an empty value keep their line, so the last two end in a colon and a blank. A
    // reader can then see that the register was asked and gave nothing.
    const QString lines = CheckReports::fieldLines(sample().fields);
    const QStringList expected{"УНП плательщика: 191000015",
                               "краткое наименование плательщика: ООО \"Ромашка\"",
                               "полное наименование плательщика: Общество \"Ромашка\"",
                               "юридический адрес плательщика: г. Минск",
                               "дата постановки на учет: 2003-02-13",
                               "код инспекции МНС: 104",
                               "наименование инспекции МНС: Инспекция",
                               "состояние плательщика: Действующий",
                               "дата изменения состояния плательщика: ",
                               "основание изменения состояния плательщика: "};
    QCOMPARE(lines.split(QLatin1Char('\n')), expected);
}

void CheckReportTest::suggestedFileName()
{
    // The date is written year first with leading zeros, so 4 March 2026 becomes 2026-03-04 and
    // the files of one number sort by day.
    QCOMPARE(CheckReports::suggestedFileName(QStringLiteral("191000015"), QDate(2026, 3, 4)),
             QStringLiteral("Справка_191000015_2026-03-04.pdf"));
}

void CheckReportTest::reportNamesEverything()
{
    const CheckReport report = sample();
    QCOMPARE(report.programName, QStringLiteral("Вектрис Беларусь"));
    QCOMPARE(report.programVersion, ProgramIdentity::version());
    QVERIFY(!report.programVersion.isEmpty());
    QCOMPARE(report.fields.size(), 10);

    // Each expected text is searched for separately, and the failure message is the missing text
    // itself. The order of the sections is left to other tests.
    const QString text = documentText(report);
    for (const QString& expected :
         {QStringLiteral("Справка о проверке контрагента"), QStringLiteral("УНП: 191000015"),
          QStringLiteral("Дата и время проверки: 04.03.2026 09:05:07 UTC+03:00"),
          QStringLiteral("Справка составлена: 04.03.2026 09:06:07 UTC+03:00"),
          QStringLiteral("Программа: Вектрис Беларусь ") + ProgramIdentity::version(),
          QStringLiteral("УНП плательщика: 191000015"), QStringLiteral("состояние плательщика: Действующий"),
          QStringLiteral("Выписка\nиз ЕГР"), QStringLiteral("Страница «Долги»\nстраница не загружена"),
          QStringLiteral("Адрес запроса: http://a/grp/getData?unp=191000015"), QStringLiteral("HTTP-статус: 200"),
          QStringLiteral("Дата и время ответа: 04.03.2026 09:05:07 UTC+03:00"),
          QStringLiteral("Адрес запроса: http://a/debtor/#!ul;unp=191000015"),
          QStringLiteral("HTTP-статус: неизвестен"), QStringLiteral("Дата и время ответа: ответа нет"),
          QStringLiteral("Сведения получены из общедоступных государственных реестров")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

void CheckReportTest::firstLinesNameThePartner()
{
    // The partner's name and tax status come directly below the title, ahead of the number and the
    // times, so the result can be read without going through the fields.
    const QString text = documentText(sample());
    QVERIFY2(text.startsWith(QStringLiteral("Справка о проверке контрагента\nООО \"Ромашка\"\nМНС: «Действующий»\n")),
             qPrintable(text));
    // A missing text would give -1 and pass a comparison like this, but the check above has
    // already found the status near the start.
    QVERIFY(text.indexOf(QStringLiteral("МНС: «Действующий»")) < text.indexOf(QStringLiteral("УНП: 191000015")));
}

void CheckReportTest::pageTextInLines()
{
    // A page's table, as the engine gives its text: a row to a line, its cells separated by tabs.
    CheckReport report = sample();
    // The input mixes the cases that matter: a line without a tab, rows of two cells, an empty
    // line, a row with nothing but a blank and a tab, and a row with a trailing tab.
    report.pages[0].text = QStringLiteral("Краткие сведения\n\nРегистрационный номер\t191000015\n"
                                          "Полное наименование\tООО \"Ромашка\"\n \t\nСостояние\tДействующий\t\n");
    const QString text = documentText(report);
    // A tab between two cells becomes a colon and a blank, and empty lines and rows disappear. The
    // last row ends in a tab, yet it must print as a plain label and value with nothing after it.
    QVERIFY2(text.contains(QStringLiteral("Страница «ЕГР-краткая»\nКраткие сведения\nРегистрационный номер: 191000015\n"
                                          "Полное наименование: ООО \"Ромашка\"\nСостояние: Действующий\n")),
             qPrintable(text));
}

// Texts from a server must appear letter for letter. The entity row guards against decoding:
// &quot; has to show as those six characters and not as a quote. The last row guards against HTML
// folding the double blank and the line break.
void CheckReportTest::serverTextsPrintAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tags and ampersand") << "ООО <b>Ромашка</b> & Co";
    QTest::newRow("entity") << "&quot;Ромашка&quot; &amp; &lt;i&gt;";
    QTest::newRow("script") << "<script>alert(1)</script><img src=x>";
    QTest::newRow("blanks and breaks") << "первая  строка\nвторая";
}

void CheckReportTest::serverTextsPrintAsWritten()
{
    QFETCH(QString, text);
    CheckReport report = sample();
    // The same text is put in four places that reach the HTML by different routes, so a place
    // where escaping was forgotten fails even if the others are right.
    report.number = text;
    report.fields[1].value = text;
    report.pages[0].text = text;
    report.sources[0].address = text;
    const QString shown = documentText(report);
    QVERIFY2(shown.contains(QStringLiteral("УНП: ") + text), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("краткое наименование плательщика: ") + text));
    QVERIFY(shown.contains(QStringLiteral("Адрес запроса: ") + text));
    // The number, the short name (in the first lines and among the fields), the page and the address.
    QCOMPARE(shown.count(text), 5);
}

void CheckReportTest::pdfNamesTheNumberOnEveryPage()
{
    const QString path = m_folder.filePath(QStringLiteral("справка.pdf"));
    // With 150 lines the report runs to at least three pages, so there are inner pages to check as
    // well as the first and the last.
    ReportDocument::savePdf(withExtractLines(150), path);
    const QStringList pages = pdfPages(path);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages.at(i).contains(footer), qPrintable(pages.at(i)));
        // Pages are counted from 1, and the total must be the true number of pages, which is known
        // only once the whole report has been laid out.
        QVERIFY2(pages.at(i).contains(QStringLiteral("стр. %1 из %2").arg(i + 1).arg(pages.size())),
                 qPrintable(pages.at(i)));
    }

    // The update that adds the author and the subject leaves a file that reads without a complaint.
    const PdfInfoReading info = pdfInfo(path);
    QVERIFY2(info.errors.isEmpty(), qPrintable(info.errors));
    QCOMPARE(info.fields.value("Author"), QStringLiteral("Вектрис Беларусь"));
    QCOMPARE(info.fields.value("Subject"), QStringLiteral("Справка о проверке контрагента 191000015"));
    QCOMPARE(info.fields.value("Title"), QStringLiteral("Справка о проверке контрагента 191000015"));
    QCOMPARE(info.fields.value("Creator"), QStringLiteral("Вектрис Беларусь ") + ProgramIdentity::version());
    // The page count from the file's information must match the number of pages whose text was
    // read, so the two ways of reading agree on the file after its update.
    QCOMPARE(info.fields.value("Pages"), QString::number(pages.size()));
    QVERIFY(info.fields.value("CreationDate").contains(QStringLiteral("2026")));
}

void CheckReportTest::headingsStayWithTheirText_data()
{
    // An extract page one line longer at each row moves every heading after it down a line, so over
    // more than a page's worth of lines each heading meets the foot of a page.
    QTest::addColumn<int>("lines");
    // The upper bound depends on how many lines fit on a page. A smaller font or narrower margins
    // would call for more rows, or some heading might never meet a page's foot.
    for (int lines = 0; lines <= 70; ++lines)
        QTest::addRow("%d lines", lines) << lines;
}

void CheckReportTest::headingsStayWithTheirText()
{
    QFETCH(int, lines);
    const CheckReport report = withExtractLines(lines);
    // Collects the fixed headings, and then those made from the report's own pages and sources, so
    // a page or source added to the sample is covered without a change here.
    QStringList headings{QStringLiteral("Справка о проверке контрагента"),
                         QStringLiteral("Сведения из Государственного реестра плательщиков (иных обязанных лиц)"),
                         QStringLiteral("Источники")};
    for (const ReportPage& page : report.pages)
        headings << QStringLiteral("Страница «%1»").arg(page.title);
    for (const ReportSource& source : report.sources)
        headings << source.name;

    const QString path = m_folder.filePath(QStringLiteral("%1.pdf").arg(lines));
    ReportDocument::savePdf(report, path);
    const QStringList pages = pdfPages(path);
    QVERIFY(!pages.isEmpty());
    for (const QString& page : pages) {
        // The page's last line above its footer, which is never (a part of) a heading.
        QString last;
        // Each line that is neither blank nor part of the footer replaces the one before it, so
        // after the loop this holds the lowest line of the body.
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (!text.isEmpty() && !text.contains(footer) && !text.startsWith(QStringLiteral("стр. ")))
                last = text;
        }
        // The heading is searched for the line, not the line for the heading, so one half of a
        // wrapped heading is caught too. A page with nothing but its footer also fails, because
        // every text contains the empty one.
        for (const QString& heading : headings)
            QVERIFY2(!squeezed(heading).contains(squeezed(last)), qPrintable(last + QStringLiteral("\n---\n") + page));
    }
}

void CheckReportTest::paragraphAtAPageFootIsPrintedOnce_data()
{
    // As above: over a page's worth of lines the paragraph meets the foot of a page (the second one).
    QTest::addColumn<int>("lines");
    // The range starts higher than in the heading test because the paragraph stands right after
    // the numbered lines, and it is the foot of the second page that it has to reach.
    for (int lines = 80; lines <= 140; ++lines)
        QTest::addRow("%d lines", lines) << lines;
}

// A paragraph of several lines that would cross a page's foot: its text is in the PDF once, as it is
// seen, so that a search or a copy of the report finds each line once.
void CheckReportTest::paragraphAtAPageFootIsPrintedOnce()
{
    QFETCH(int, lines);
    CheckReport report = withExtractLines(lines);
    QStringList words;
    // The letter after the number closes each word. Without it, a search for word 1 would also
    // find words 10 to 19 and the count would be wrong.
    for (int i = 1; i <= 40; ++i)
        words << QStringLiteral("слово%1ж").arg(i);
    // The words are joined by blanks into a single paragraph after the numbered lines, long enough
    // to take several printed lines, so that a page's foot can fall inside it.
    report.pages[0].text += QLatin1Char('\n') + words.join(QLatin1Char(' '));

    const QString path = m_folder.filePath(QStringLiteral("paragraph-%1.pdf").arg(lines));
    ReportDocument::savePdf(report, path);
    const QString text = pdfText(path);
    // A word may be followed by a blank or by a line break, depending on where the line wraps, so
    // both are counted. A sum of 0 means that the text was lost at the break, and 2 means that it
    // was written on both pages.
    for (const QString& word : words)
        QVERIFY2(text.count(word + QLatin1Char(' ')) + text.count(word + QLatin1Char('\n')) == 1,
                 qPrintable(word + QStringLiteral("\n---\n") + text));
}

void CheckReportTest::closingLinesNeverStandAlone_data()
{
    // Each row pushes the closing lines a line further down: over a page's worth of lines they meet the
    // foot of a page once, at one row or another.
    QTest::addColumn<int>("lines");
    // The closing lines come after the extract and the second page's section, so they meet the
    // foot at a different number of lines than the headings do. The range has to span a full page
    // of lines for that to happen.
    for (int lines = 20; lines <= 95; ++lines)
        QTest::addRow("%d lines", lines) << lines;
}

// The disclaimer and the signature line end the report's body, never on a page of their own; the
// pages before them hold what they close.
void CheckReportTest::closingLinesNeverStandAlone()
{
    QFETCH(int, lines);
    const QString path = m_folder.filePath(QStringLiteral("closing-%1.pdf").arg(lines));
    ReportDocument::savePdf(withExtractLines(lines), path);
    const QStringList pages = pdfPages(path);
    // Even the shortest report has two pages, because the appendix of sources starts on a page of
    // its own.
    QVERIFY(pages.size() >= 2);
    // Stays at -1 if the signature line is on no page, and the check after the loop turns that
    // into a failure before the value is used as an index.
    int signedOn = -1;
    for (int i = 0; i < pages.size(); ++i) {
        if (squeezed(pages.at(i)).contains(squeezed(unsigned_)))
            signedOn = i;
    }
    QVERIFY(signedOn >= 0);
    const QStringList body = bodyLines(pages.at(signedOn));
    // Joined without white space, the disclaimer and the signature must follow each other
    // directly. If a page break came between them, no page would contain this text.
    const QString closing = squeezed(QStringLiteral("Сведения получены из общедоступных государственных реестров в "
                                                    "том виде, в каком реестры ответили в указанное время.")
                                     + unsigned_);
    QString rest = squeezed(body.join(QString()));
    QVERIFY2(rest.contains(closing), qPrintable(pages.at(signedOn)));
    // What is left after removing the closing lines is the content they stand with. It must not be
    // empty, and it must come from the extract's numbered lines or from the debts section.
    rest.remove(closing);
    QVERIFY2(!rest.isEmpty(), qPrintable(pages.at(signedOn)));
    QVERIFY2(rest.contains(QStringLiteral("Строка")) || rest.contains(QStringLiteral("Долги")),
             qPrintable(pages.at(signedOn)));
}

// The addresses asked, their statuses and times form the appendix "Источники" after the signature, on
// pages of their own: the first page is the partner's.
void CheckReportTest::sourcesCloseTheReport()
{
    const QString path = m_folder.filePath(QStringLiteral("sources.pdf"));
    ReportDocument::savePdf(sample(), path);
    const QStringList pages = pdfPages(path);
    // The unaltered sample fits on one page, so exactly two are expected: the body and the
    // appendix. Lengthening the sample can break this count without there being anything wrong in
    // the layout.
    QCOMPARE(pages.size(), 2);
    QVERIFY2(!pages.at(0).contains(QStringLiteral("Адрес запроса")), qPrintable(pages.at(0)));
    QVERIFY(squeezed(pages.at(0)).contains(squeezed(unsigned_)));
    const QStringList appendix = bodyLines(pages.at(1));
    // Reading by value gives an empty text if the page has no body lines, so the comparison fails
    // with a message where an index would go out of range.
    QCOMPARE(appendix.value(0), QStringLiteral("Источники"));
    QVERIFY(pages.at(1).contains(QStringLiteral("Адрес запроса: http://a/grp/getData?unp=191000015")));
    QVERIFY(pages.at(1).contains(QStringLiteral("Дата и время ответа: ответа нет")));
}

// A name that is missing or made of blanks gives the form with room for both name and signature. A
// given name is printed, and room is left for the signature alone. The last row shows that a name
// with tags in it is printed as typed.
void CheckReportTest::signatureLine_data()
{
    QTest::addColumn<QString>("checkedBy");
    QTest::addColumn<QString>("line");
    QTest::newRow("no name set") << QString() << unsigned_;
    QTest::newRow("blanks only") << QStringLiteral("   ") << unsigned_;
    QTest::newRow("name set") << QStringLiteral("Иванова А. П.")
                              << QStringLiteral("Проверил: Иванова А. П. ____________ (подпись)");
    QTest::newRow("markup") << QStringLiteral("<b>Петров</b>")
                            << QStringLiteral("Проверил: <b>Петров</b> ____________ (подпись)");
}

void CheckReportTest::signatureLine()
{
    QFETCH(QString, checkedBy);
    QFETCH(QString, line);
    CheckReport report = sample();
    report.checkedBy = checkedBy;
    const QString text = documentText(report);
    QVERIFY2(text.contains(line), qPrintable(text));
    // The signature closes the body: the appendix of sources follows it.
    QVERIFY(text.indexOf(line) < text.indexOf(QStringLiteral("Адрес запроса")));
    // Together with the check above, this fixes the order at the end of the report: the
    // disclaimer, then the signature, then the sources.
    QVERIFY(text.indexOf(QStringLiteral("Сведения получены")) < text.indexOf(line));
}

void CheckReportTest::infoNeedsAClassicTrailer_data()
{
    // Bytes QPdfWriter does not write: the save fails rather than writing a damaged file.
    QTest::addColumn<QByteArray>("bytes");
    // Every row must be refused, each for something different that it lacks or holds. The first
    // two have no PDF structure to update at all.
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("no PDF") << QByteArray("<html></html>");
    // This file has no trailer section, only a cross-reference object, so there is no place from
    // which the information entry could be read.
    QTest::newRow("cross-reference stream") << QByteArray("%PDF-1.5\n1 0 obj\n<< /Type /XRef >>\nendobj\n"
                                                          "startxref\n9\n%%EOF\n");
    // The trailer is well formed but has no Info entry, so there is no existing information object
    // to extend.
    QTest::newRow("trailer without information") << QByteArray("%PDF-1.4\nxref\n0 1\n0000000000 65535 f \n"
                                                               "trailer\n<< /Size 1 /Root 1 0 R >>\n"
                                                               "startxref\n9\n%%EOF\n");
    // Here the Info entry is present, and what sets the row apart is Prev, which in a PDF trailer
    // points to an earlier cross-reference section. A file that was already updated is not updated
    // again.
    QTest::newRow("already updated") << QByteArray("%PDF-1.4\ntrailer\n<< /Size 3 /Info 2 0 R /Root 1 0 R /Prev 9 >>\n"
                                                   "startxref\n99\n%%EOF\n");
}

void CheckReportTest::infoNeedsAClassicTrailer()
{
    QFETCH(QByteArray, bytes);
    // The entries are left at their default, so the refusal is due to the bytes alone and not to
    // something in the values to be added.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, PdfInfo::withEntries(bytes, PdfInfo::Entries()));
}

// Laying out text and writing a PDF need fonts, which Qt provides only with a GUI application, so
// the guiless main would not do here.
QTEST_MAIN(CheckReportTest)
#include "tst_checkreport.moc"
