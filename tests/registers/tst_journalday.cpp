/*
 * Checks how one day's journal answer becomes a JournalDay: the rows counted, the set of entity
 * numbers, and whether the day can be trusted. Hand-made answers go straight into
 * JournalDayReader::read, from a table of statuses and bodies and then from a call that failed
 * outright. The last test takes the whole path: ServiceAddresses builds the address, ServiceCall
 * fetches it from a loopback server, and the same reader reads the result. A day counts as whole
 * only if its body parses as an array, its rows each name an entity and their count stays under
 * the limit; otherwise distrust holds the reason.
 */
#include "registers/JournalDay.h"
#include "registers/ServiceAddresses.h"
#include "tests/support/EntityAnswers.h"
#include "tests/support/JournalAnswers.h"
#include "tests/support/LoopbackSettings.h"

#include <QTest>

namespace
{
// The bodies built here carry no date, so the day in the result can only be the one handed to the
// reader.
const QDate Day(2025, 9, 15);

// Leaves failure unset, which makes this an answer that arrived, whatever its status;
// noAnswerIsNotTrusted builds the other sort.
ServiceAnswer answer(int status, const QByteArray& body)
{
    ServiceAnswer answer;
    answer.status = status;
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(status);
    answer.body = body;
    return answer;
}

// Builds a valid journal of distinct nine-digit numbers: rows(2) gives 100000000 and 100000001.
// The comma goes before each row but the first, so the array stays valid JSON, and rows(0) would
// give "[]".
QByteArray rows(int count)
{
    QByteArray body = "[";
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + QByteArray(R"({"ngrn": )") + QByteArray::number(100000000 + i) + "}";
    return body + "]";
}

// The reader keeps numbers as a set, so the expected list is turned into one too; order and
// repeats in it do not matter.
QSet<QString> numbers(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}
} // namespace

// One day of the state register's journal over every entity: its numbers, and whether it is whole.
class JournalDayTest : public QObject
{
    Q_OBJECT

private slots:
    // Both ends of the period are written day.month.year, the first day before the last.
    void address()
    {
        Settings settings = Settings::defaults();
        settings.stateRegisterBase = QStringLiteral("https://register.example");
        QCOMPARE(ServiceAddresses(settings).journalOfPeriod(QDate(2026, 3, 5), QDate(2026, 3, 6)),
                 QStringLiteral("https://register.example/api/v2/egr/getEventByPeriod/05.03.2026/06.03.2026"));
    }

    void reads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("numbers");
        // Counts the elements of the array, usable or not, so it can exceed the size of the
        // numbers list.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("trusted");

        // Three rows but two numbers: 192500022 comes twice and is held once. A number may be a
        // JSON number or a string of digits.
        QTest::newRow("numbers and digits") << 200 << QByteArray(R"([{"ngrn": 192500022, "nsi00223": {"nkop": 21600}},
                                                {"ngrn": "792500018"}, {"ngrn": 192500022}])")
                                            << QStringList{"192500022", "792500018"} << 3 << true;
        QTest::newRow("number with blanks")
            << 200 << QByteArray(R"([{"ngrn": " 192500035 "}])") << QStringList{"192500035"} << 1 << true;
        // The journal of a day is an array of rows; anything else may be a day cut to one row, or no
        // journal at all, and a row that names no entity may have been another's.
        QTest::newRow("one object, not an array")
            << 200 << QByteArray(R"({"ngrn": 192500035})") << QStringList() << 0 << false;
        // "null" and a bare string are valid JSON, so these two cases show that parsing alone is
        // not enough.
        QTest::newRow("null") << 200 << QByteArray("null") << QStringList() << 0 << false;
        QTest::newRow("a string") << 200 << QByteArray(R"("нет данных")") << QStringList() << 0 << false;
        // One bad row spoils the day: both rows are counted, yet the good 192500022 is dropped
        // with the other.
        QTest::newRow("row without a number")
            << 200 << QByteArray(R"([{"ngrn": 192500022}, {"dfrom": "x"}])") << QStringList() << 2 << false;
        QTest::newRow("number not digits")
            << 200 << QByteArray(R"([{"ngrn": 192500022}, {"ngrn": "19x"}])") << QStringList() << 2 << false;
        QTest::newRow("number null") << 200 << QByteArray(R"([{"ngrn": 192500022}, {"ngrn": null}])") << QStringList()
                                     << 2 << false;
        QTest::newRow("number empty") << 200 << QByteArray(R"([{"ngrn": ""}])") << QStringList() << 1 << false;
        // Thirteen digits: being made of digits is not enough, the length counts too.
        QTest::newRow("number too long") << 200 << QByteArray(R"([{"ngrn": 1925000221925}])") << QStringList() << 1
                                         << false;
        QTest::newRow("number as an object")
            << 200 << QByteArray(R"([{"ngrn": {"value": 192500022}}])") << QStringList() << 1 << false;
        QTest::newRow("null among rows") << 200 << QByteArray(R"([{"ngrn": 192500022}, null])") << QStringList() << 2
                                         << false;
        // Status 204 without a body means a day with no events, as whole as an empty array. A
        // blank body under 200, further down, is not read that way.
        QTest::newRow("no events") << 204 << QByteArray() << QStringList() << 0 << true;
        QTest::newRow("empty array") << 200 << QByteArray("[]") << QStringList() << 0 << true;
        // The last count still trusted. One row more and the day is refused, although its rows
        // read just as well, because a full answer cannot be told from one cut at the limit.
        QTest::newRow("2,499 rows") << 200 << rows(2499) << QStringList() << 2499 << true;
        QTest::newRow("2,500 rows: maybe cut short") << 200 << rows(2500) << QStringList() << 2500 << false;
        QTest::newRow("empty 200") << 200 << QByteArray(" ") << QStringList() << 0 << false;
        QTest::newRow("not found") << 404 << QByteArray() << QStringList() << 0 << false;
        QTest::newRow("bad request") << 400 << QByteArray() << QStringList() << 0 << false;
        // The body "[]" would be trusted under 200, so here it is the status that decides.
        QTest::newRow("server error") << 500 << QByteArray("[]") << QStringList() << 0 << false;
        QTest::newRow("too many requests") << 429 << QByteArray() << QStringList() << 0 << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringList() << 0 << false;
        QTest::newRow("array of numbers") << 200 << QByteArray("[1, 2]") << QStringList() << 2 << false;
        // A body broken off inside a row does not parse at all, so even the complete first row is
        // not counted: 0 rows, not 1.
        QTest::newRow("cut mid-row") << 200 << QByteArray(R"([{"ngrn": 192500022}, {"ngrn": 79)") << QStringList() << 0
                                     << false;
    }

    void reads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, numbers);
        QFETCH(int, rows);
        QFETCH(bool, trusted);
        const JournalDay day = JournalDayReader::read(Day, answer(status, body));
        QCOMPARE(day.day, Day);
        // Holds for the 404 and 500 cases too: answered says that the service replied, trusted
        // says whether the reply can be used.
        QVERIFY(day.answered);
        QCOMPARE(day.trusted(), trusted);
        QCOMPARE(day.rows, rows);
        // The 2,499 and 2,500 row cases have an empty numbers column although their bodies carry
        // numbers, so they are left out of this comparison.
        if (rows < 2499)
            QCOMPARE(day.numbers, ::numbers(numbers));
        // The reason is present exactly when the day is not trusted, so a caller may show it
        // without a second check.
        QCOMPARE(day.distrust.isEmpty(), trusted);
        // A day not trusted gives no numbers to go by: every number on the list is checked instead.
        if (!trusted && rows < JournalDay::rowLimit)
            QVERIFY(day.numbers.isEmpty());
    }

    // With failure set, the day is neither answered nor trusted, and the failure text becomes the
    // reason word for word.
    void noAnswerIsNotTrusted()
    {
        ServiceAnswer none;
        none.failure = QStringLiteral("Connection refused");
        const JournalDay day = JournalDayReader::read(Day, none);
        QVERIFY(!day.answered);
        QVERIFY(!day.trusted());
        QCOMPARE(day.distrust, QStringLiteral("Connection refused"));
    }

    // The loopback fixture's journal: each entity on the days of its own events, the full day cut short.
    void fixtureAnswersByDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("liquidation decided") << QDate(2025, 9, 15) << QStringList{"192500035"} << true;
        QTest::newRow("moved and new head") << QDate(2020, 3, 10) << QStringList{"192500022", "192500035"} << true;
        QTest::newRow("quiet day") << QDate(2025, 9, 16) << QStringList() << true;
        QTest::newRow("more added") << QDate(2026, 1, 5) << QStringList{"190000018"} << true;
        QTest::newRow("cut short") << JournalAnswers::fullDay() << QStringList() << false;
    }

    void fixtureAnswersByDay()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, numbers);
        QFETCH(bool, trusted);
        LoopbackServer server;
        // Adds 190000018 to the fixture's journal on 5 January 2026, which is what the "more
        // added" case expects to read back.
        JournalAnswers::install(server, {{QDate(2026, 1, 5), {QStringLiteral("190000018")}}});
        const ServiceAddresses addresses(loopbackSettings(server));
        // The day is passed as both ends of the period, which asks for that single day. The server
        // has to outlive this call, since the addresses point at it.
        const JournalDay read = JournalDayReader::read(day, ServiceCall::get(addresses.journalOfPeriod(day, day)));
        // The full day arrives with exactly rowLimit rows, and that count alone makes it
        // untrusted.
        QCOMPARE(read.trusted(), trusted);
        if (trusted)
            QCOMPARE(read.numbers, ::numbers(numbers));
        else
            QCOMPARE(read.rows, JournalDay::rowLimit);
    }
};

// Starts a QCoreApplication without a GUI, so the test needs no display. The moc file is included
// after it because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(JournalDayTest)
#include "tst_journalday.moc"
