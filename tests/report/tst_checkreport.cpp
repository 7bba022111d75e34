#include "report/CheckReport.h"
#include "report/CheckReportHtml.h"
#include "identity/ProgramIdentity.h"
#include "registers/TaxpayerFields.h"

#include <QTest>
#include <QTextDocument>
#include <QTimeZone>

namespace
{
QString documentText(const CheckReport& report)
{
    QTextDocument document;
    document.setHtml(CheckReports::toHtml(report));
    return document.toPlainText();
}

CheckReport sample()
{
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 5, 7), QTimeZone(3 * 3600));
    return CheckReports::forNumber(
        QStringLiteral("191000011"),
        {"191000011", "ООО \"Ромашка\"", "Общество \"Ромашка\"", "г. Минск", "2003-02-13", "104", "Инспекция",
         "Действующий", "", ""},
        {{QStringLiteral("ЕГР-краткая"), true, QStringLiteral("Выписка\nиз ЕГР")},
         {QStringLiteral("Долги"), false, QString()}},
        {{QStringLiteral("Реестр"), QStringLiteral("http://a/grp/getData?unp=191000011"), 200, at},
         {QStringLiteral("Долги"), QStringLiteral("http://a/debtor/#!ul;unp=191000011"), 0, QDateTime()}},
        at, at.addSecs(60));
}
} // namespace

class CheckReportTest : public QObject
{
    Q_OBJECT

private slots:
    void timeText_data();
    void timeText();
    void fieldLines();
    void suggestedFileName();
    void reportNamesEverything();
    void serverTextsPrintAsWritten_data();
    void serverTextsPrintAsWritten();
};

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
    const QString lines = CheckReports::fieldLines(sample().fields);
    const QStringList expected{"УНП плательщика: 191000011",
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
    QCOMPARE(CheckReports::suggestedFileName(QStringLiteral("191000011"), QDate(2026, 3, 4)),
             QStringLiteral("Справка_191000011_2026-03-04.pdf"));
}

void CheckReportTest::reportNamesEverything()
{
    const CheckReport report = sample();
    QCOMPARE(report.programName, QStringLiteral("Вектрис Беларусь"));
    QCOMPARE(report.programVersion, ProgramIdentity::version());
    QVERIFY(!report.programVersion.isEmpty());
    QCOMPARE(report.fields.size(), 10);

    const QString text = documentText(report);
    for (const QString& expected :
         {QStringLiteral("Справка о проверке контрагента"), QStringLiteral("УНП: 191000011"),
          QStringLiteral("Дата и время проверки: 04.03.2026 09:05:07 UTC+03:00"),
          QStringLiteral("Справка составлена: 04.03.2026 09:06:07 UTC+03:00"),
          QStringLiteral("Программа: Вектрис Беларусь ") + ProgramIdentity::version(),
          QStringLiteral("УНП плательщика: 191000011"), QStringLiteral("состояние плательщика: Действующий"),
          QStringLiteral("Выписка\nиз ЕГР"), QStringLiteral("Страница «Долги»\nстраница не загружена"),
          QStringLiteral("Адрес запроса: http://a/grp/getData?unp=191000011"), QStringLiteral("HTTP-статус: 200"),
          QStringLiteral("Дата и время ответа: 04.03.2026 09:05:07 UTC+03:00"),
          QStringLiteral("Адрес запроса: http://a/debtor/#!ul;unp=191000011"),
          QStringLiteral("HTTP-статус: неизвестен"), QStringLiteral("Дата и время ответа: ответа нет"),
          QStringLiteral("Сведения получены из общедоступных государственных реестров")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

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
    report.number = text;
    report.fields[1].value = text;
    report.pages[0].text = text;
    report.sources[0].address = text;
    const QString shown = documentText(report);
    QVERIFY2(shown.contains(QStringLiteral("УНП: ") + text), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("краткое наименование плательщика: ") + text));
    QVERIFY(shown.contains(QStringLiteral("Адрес запроса: ") + text));
    QCOMPARE(shown.count(text), 4);
}

QTEST_MAIN(CheckReportTest)
#include "tst_checkreport.moc"
