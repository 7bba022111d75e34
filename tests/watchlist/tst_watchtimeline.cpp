// The history of one watched number: checks that saw nothing new fold into one line, a failure is told
// with the verdict's words for it, and days read dd.MM.yyyy.
#include "registers/HtmlText.h"
#include "registers/Palette.h"
#include "registers/Verdict.h"
#include "watchlist/WatchTimeline.h"
#include "WatchTestSupport.h"

#include <QTest>
#include <QTextDocument>

namespace
{

// One check a day from 30.11.2026 at noon UTC, the same day in every zone the program meets:
// "g" answered and saw the same as before, "c" answered with a change, "f" failed.
QList<CheckRecord> checks(const QString& codes)
{
    // Records are built oldest first, while the rows below expect the newest line first, so the
    // timeline has to turn them round.
    QList<CheckRecord> records;
    // Counts the changes so far. Only "c" raises it, so in "gggcgg" the first three snapshots are
    // variant 0 and the last three variant 1, and a "g" repeats the answer before it.
    int variant = 0;
    for (int day = 0; day < codes.size(); ++day) {
        CheckRecord record;
        // The position in the string is the day offset: index 0 is 30.11.2026, so the "c" of
        // "gggcgg" at index 3 falls on 03.12.2026.
        record.checkedAt = QDateTime(QDate(2026, 11, 30).addDays(day), QTime(12, 0), Qt::UTC);
        const QChar code = codes.at(day);
        if (code == QLatin1Char('c')) {
            // Taken before the counter goes up, so that the change leads from the previous variant
            // to the one this record's snapshot then shows.
            record.changes = WatchTest::moved(variant, variant + 1);
            ++variant;
        }
        // A failure leaves the variant alone and the change list empty; it differs from a quiet
        // check only in its snapshot and verdict.
        record.snapshot = code == QLatin1Char('f') ? WatchTest::failure(QStringLiteral("ЕГР (события): HTTP 500"))
                                                   : WatchTest::snapshot(variant);
        record.verdict = code == QLatin1Char('f') ? Verdict::Error : Verdict::Active;
        records.append(record);
    }
    return records;
}

QString plainText(const QString& html)
{
    // Parsing the page drops tags and resolves entities, so the rows can match wording whatever
    // the markup around it.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}
} // namespace

// One test folds strings of check codes and searches the plain text; the other builds change
// records by hand and searches the HTML itself, since plain text would lose the colors.
class WatchTimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void foldsQuietChecks_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QStringList>("inOrder"); // newest first
        QTest::addColumn<QStringList>("absent");
        // Joined from the verdict's own words and the reason that checks() gives an "f", so
        // rewording the verdict doesn't break the rows.
        const QString failed = Verdicts::text(Verdict::Error) + QStringLiteral(": ЕГР (события): HTTP 500");

        QTest::newRow("the first check shows what it saw")
            << "g" << QStringList{QStringLiteral("30.11.2026"), QStringLiteral("ул. Садовая, 1")}
            << QStringList{QStringLiteral("без изменений")};
        // The search minds case: a lone quiet check reads "Без изменений." with a capital, a
        // folded run has the words in lower case after its count.
        QTest::newRow("one quiet check is a line of its own")
            << "gg"
            << QStringList{QStringLiteral("01.12.2026"), QStringLiteral("Без изменений."), QStringLiteral("30.11.2026"),
                           QStringLiteral("ул. Садовая, 1")}
            << QStringList{QStringLiteral("проверки без изменений")};
        // The first check is not part of the run, so thirteen codes give 12 quiet ones. 02.12.2026
        // lies inside the range and must not show.
        QTest::newRow("twelve quiet checks are one line")
            << "g" + QString(12, QLatin1Char('g'))
            << QStringList{QStringLiteral("12 проверок без изменений, 01.12.2026 — 12.12.2026"),
                           QStringLiteral("30.11.2026")}
            << QStringList{QStringLiteral("Без изменений."), QStringLiteral("02.12.2026")};
        QTest::newRow("a change parts the quiet ones")
            << "gggcgg"
            << QStringList{QStringLiteral("2 проверки без изменений, 04.12.2026 — 05.12.2026"),
                           QStringLiteral("03.12.2026"), QStringLiteral("Изменилось"),
                           QStringLiteral("2 проверки без изменений, 01.12.2026 — 02.12.2026"),
                           QStringLiteral("30.11.2026")}
            << QStringList{};
        QTest::newRow("a failure is told and parts them too")
            << "gggfgg"
            << QStringList{QStringLiteral("2 проверки без изменений, 04.12.2026 — 05.12.2026"),
                           QStringLiteral("03.12.2026"), failed,
                           QStringLiteral("2 проверки без изменений, 01.12.2026 — 02.12.2026")}
            << QStringList{QStringLiteral("Изменилось")};
        // The "g" has no changes, yet it must not be called quiet: no earlier answer exists to
        // compare it with.
        QTest::newRow("a failure first: the first answer shows what it saw")
            << "fg" << QStringList{QStringLiteral("01.12.2026"), QStringLiteral("ул. Садовая, 1"), failed}
            << QStringList{QStringLiteral("без изменений")};
        // Russian plural forms: 21 takes the singular "проверка", 5 takes "проверок", and 11 does
        // too although it ends in 1. The rows above cover 2 and 12.
        QTest::newRow("twenty-one") << "g" + QString(21, QLatin1Char('g'))
                                    << QStringList{QStringLiteral("21 проверка без изменений")} << QStringList{};
        QTest::newRow("five") << "g" + QString(5, QLatin1Char('g'))
                              << QStringList{QStringLiteral("5 проверок без изменений")} << QStringList{};
        QTest::newRow("eleven") << "g" + QString(11, QLatin1Char('g'))
                                << QStringList{QStringLiteral("11 проверок без изменений")} << QStringList{};
    }

    void foldsQuietChecks()
    {
        QFETCH(QString, codes);
        QFETCH(QStringList, inOrder);
        QFETCH(QStringList, absent);
        WatchEntry entry;
        entry.number = QStringLiteral("190000001");
        // The day before the first check, a date no row looks for, so it can't pass for a check's
        // line.
        entry.added = QDateTime(QDate(2026, 11, 29), QTime(12, 0), Qt::UTC);
        const QString text = plainText(WatchTimeline::html(entry, checks(codes)));
        qsizetype from = 0;
        for (const QString& part : inOrder) {
            const qsizetype at = text.indexOf(part, from);
            QVERIFY2(at >= 0, qPrintable(part + QStringLiteral(" not in order in:\n") + text));
            // Searching on from the end of each match is what proves the order, and keeps one
            // piece of text from serving two parts.
            from = at + part.size();
        }
        for (const QString& part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in:\n") + text));
    }

    // The words and colors come from the check's verdict code and change records: each line in its
    // weight's color, a stop line marked.
    void wordsAndColorsFromRecords()
    {
        WatchEntry entry;
        entry.number = QStringLiteral("190000001");
        QList<CheckRecord> records = checks(QStringLiteral("g"));
        // A copy with the same snapshot: comparing the two would find no change, so the change
        // lines have to come from the records.
        CheckRecord ending = records.first();
        ending.checkedAt = ending.checkedAt.addDays(1);
        ending.verdict = Verdict::Winding;
        // One change of each weight. The last has no earlier value, which the timeline must show
        // as a dash.
        ending.changes = {
            {ChangeKind::LiquidationStarted, ChangeWeight::Stop, QStringLiteral("Действующий"),
             QStringLiteral("В процессе ликвидации")},
            {ChangeKind::Moved, ChangeWeight::Warning, QStringLiteral("г. Минск"), QStringLiteral("г. Брест")},
            {ChangeKind::Activity, ChangeWeight::Notice, QString(), QStringLiteral("62010 Программирование")}};
        records.append(ending);
        const QString html = WatchTimeline::html(entry, records);
        // The newer check's verdict and changes come first, in the order given, then the first
        // check's verdict. A move names only the new address, while status and activity show old →
        // new.
        const QStringList expected = {
            HtmlText::colored(Verdicts::text(Verdict::Winding), *Verdicts::color(Verdict::Winding)),
            HtmlText::colored(QStringLiteral("‼ начата ликвидация; статус ЕГР: Действующий → В процессе ликвидации"),
                              Palette::Stop),
            HtmlText::colored(QStringLiteral("новый адрес: г. Брест"), Palette::Warning),
            HtmlText::escaped(QStringLiteral("ОКЭД: — → 62010 Программирование")),
            HtmlText::colored(Verdicts::text(Verdict::Active), *Verdicts::color(Verdict::Active))};
        qsizetype from = 0;
        for (const QString& part : expected) {
            const qsizetype at = html.indexOf(part, from);
            QVERIFY2(at >= 0, qPrintable(part + QStringLiteral(" not in order in:\n") + html));
            from = at + part.size();
        }
    }
};

QTEST_MAIN(WatchTimelineTest)
#include "tst_watchtimeline.moc"
