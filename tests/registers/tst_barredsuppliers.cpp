/*
 * Checks how one JSON page of a register becomes rows and totals, and how a copy made of such rows
 * is looked up by number. The reader tests wrap a fragment of JSON with page(), pass it with an
 * HTTP status to BarredSupplierReader::read() and compare the result; a bad status or body has to
 * end in an exception. The index tests skip JSON and build their copies from row(). No network and
 * no state are shared between the tests.
 */
#include "registers/BarredSupplierIndex.h"
#include "registers/BarredSupplierPage.h"

#include <QTest>

#include <stdexcept>

namespace
{
// Wraps the rows, already joined by commas, into a whole answer. The default tail holds the 3
// pages and 101 rows that rows() expects, so the two have to change together.
QByteArray page(const QByteArray& rows, const QByteArray& tail = R"(, "totalPages": 3, "totalElements": 101)")
{
    return R"({"content": [)" + rows + "]" + tail + "}";
}

// Sets only the members that the index tests compare or sort by; the others keep their defaults.
BarredSupplier row(const QString& number, bool barred, const QDate& added)
{
    BarredSupplier supplier;
    supplier.number = number;
    supplier.barred = barred;
    supplier.added = added;
    return supplier;
}
} // namespace

// A page of the register of barred suppliers read into rows, and a copy looked up by number.
class BarredSuppliersTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        // The column names and types have to match those in QFETCH and QTEST of rows(), which
        // looks them up by name at run time.
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("added");
        QTest::addColumn<QDate>("removed");
        QTest::addColumn<bool>("barred");

        QTest::newRow("number as text") << QByteArray(R"({"providerunp": "190000118", "adddate": 1552597200000,
            "deldate": null})") << "190000118"
                                        << QDate(2019, 3, 15) << QDate() << true;
        // "deldate" is left out here and null in the case before; both mean that the supplier is
        // still barred.
        QTest::newRow("number as a number") << QByteArray(R"({"providerunp": 190000118, "adddate": 1552597200000})")
                                            << "190000118" << QDate(2019, 3, 15) << QDate() << true;
        QTest::newRow("number with blanks")
            << QByteArray(R"({"providerunp": "  190000118 ", "adddate": 1552597200000})") << "190000118"
            << QDate(2019, 3, 15) << QDate() << true;
        // 1552597200000 is 14.03.2019 21:00 UTC, midnight of the 15th in Minsk; 1552596000000 is 23:40 of the
        // 14th there; 1045087200000 is 12.02.2003 22:00 UTC, midnight in Minsk when it was UTC+2.
        QTest::newRow("late evening in Minsk") << QByteArray(R"({"providerunp": "1", "adddate": 1552596000000})") << "1"
                                               << QDate(2019, 3, 14) << QDate() << true;
        QTest::newRow("when Minsk was UTC+2") << QByteArray(R"({"providerunp": "1", "adddate": 1045087200000})") << "1"
                                              << QDate(2003, 2, 13) << QDate() << true;
        // A time in milliseconds is also accepted as text, with the blanks around the digits
        // dropped.
        QTest::newRow("date as digits in a text") << QByteArray(R"({"providerunp": "1", "adddate": " 1552597200000"})")
                                                  << "1" << QDate(2019, 3, 15) << QDate() << true;
        QTest::newRow("taken off the register")
            << QByteArray(R"({"providerunp": "1", "adddate": 1045087200000, "deldate": 1552597200000})") << "1"
            << QDate(2003, 2, 13) << QDate(2019, 3, 15) << false;
        // Whether a supplier is barred depends on "deldate" being given, not on its being
        // readable: the date stays null, yet the row no longer counts as barred.
        QTest::newRow("removal unreadable is still a removal")
            << QByteArray(R"({"providerunp": "1", "deldate": "вчера"})") << "1" << QDate() << QDate() << false;
        // An empty object is still a row, with an empty number and null dates, and it counts as
        // barred since nothing says it was removed.
        QTest::newRow("members missing") << QByteArray("{}") << "" << QDate() << QDate() << true;
    }

    void rows()
    {
        // This local hides the helper row() for the rest of the method.
        QFETCH(QByteArray, row);
        const BarredSupplierPage read = BarredSupplierReader::read(200, page(row));
        QCOMPARE(read.rows.size(), 1);
        const BarredSupplier& supplier = read.rows.first();
        QTEST(supplier.number, "number");
        QTEST(supplier.added, "added");
        QTEST(supplier.removed, "removed");
        QTEST(supplier.barred, "barred");
        QCOMPARE(read.totalPages, 3);
        QCOMPARE(read.totalRows, 101);
    }

    void everyMember()
    {
        // The name ends in a blank, "author" has a "uuid" of its own, and a number and a null
        // follow the object; each of these is checked below.
        const QByteArray rows = "{\"providerunp\": \"190000118\", \"name\": \"ООО \\\"Ромашка\\\" \", "
                                "\"state\": \"ACTIVE\", \"regnumber\": \"17\", \"adddate\": 1552597200000, "
                                "\"deldate\": null, \"baseincl\": \"Решение суда\", \"baseexcl\": null, "
                                "\"author\": {\"uuid\": \"a\", \"initials\": \"И.И.\", \"summary\": \"x\"}, "
                                "\"uuid\": \"u-1\", \"chainUuid\": \"c-1\"}, 5, null";
        const BarredSupplierPage read = BarredSupplierReader::read(200, page(rows));
        QCOMPARE(read.rows.size(), 1); // elements that are no rows are passed over
        const BarredSupplier& supplier = read.rows.first();
        // The name keeps its trailing blank, whereas blanks around a supplier number are trimmed.
        QCOMPARE(supplier.name, QStringLiteral("ООО \"Ромашка\" "));
        QCOMPARE(supplier.state, QStringLiteral("ACTIVE"));
        QCOMPARE(supplier.registerNumber, QStringLiteral("17"));
        QCOMPARE(supplier.inclusionGrounds, QStringLiteral("Решение суда"));
        // A JSON null reads as no text. QCOMPARE treats a null and an empty string as equal, so
        // either would pass.
        QCOMPARE(supplier.removalGrounds, QString());
        // The row's own "uuid", not the "a" nested in "author".
        QCOMPARE(supplier.id, QStringLiteral("u-1"));
        QCOMPARE(supplier.chainId, QStringLiteral("c-1"));
    }

    void pageCounts_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("pages");
        QTest::addColumn<qint64>("rows");
        // The totals agree with pages of 40 rows: 125 * 40 = 5000.
        QTest::newRow("given") << QByteArray(R"(, "totalPages": 125, "totalElements": 5000)") << 125 << qint64(5000);
        QTest::newRow("as text") << QByteArray(R"(, "totalPages": "2", "totalElements": "41")") << 2 << qint64(41);
        // -1 stands for an unknown total and can't be mistaken for a register with 0 pages. A
        // negative number in the answer ends up as the same -1, so a caller has one case to
        // handle.
        QTest::newRow("missing") << QByteArray() << -1 << qint64(-1);
        QTest::newRow("negative") << QByteArray(R"(, "totalPages": -1)") << -1 << qint64(-1);
    }

    void pageCounts()
    {
        QFETCH(QByteArray, tail);
        // An empty "content" array is a valid page without rows, unlike an absent "content", which
        // unreadable() expects to throw.
        const BarredSupplierPage read = BarredSupplierReader::read(200, page(QByteArray(), tail));
        QVERIFY(read.rows.isEmpty());
        QTEST(read.totalPages, "pages");
        QTEST(read.totalRows, "rows");
    }

    void unreadable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a good page, so the status alone has to cause the exception. From "not JSON"
        // on the status is 200 and the body alone is at fault.
        QTest::newRow("server error") << 500 << page(QByteArray());
        QTest::newRow("not found") << 404 << QByteArray();
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
        QTest::newRow("an array") << 200 << QByteArray("[]");
        QTest::newRow("no content") << 200 << QByteArray(R"({"totalPages": 1})");
        QTest::newRow("content no array") << 200 << QByteArray(R"({"content": "x"})");
    }

    void unreadable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Passes for std::runtime_error and types derived from it; another exception, or none,
        // fails the case.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BarredSupplierReader::read(status, body));
    }

    void indexByNumber()
    {
        BarredSupplierCopy copy;
        copy.takenAt = QDateTime(QDate(2026, 12, 18), QTime(1, 0), Qt::UTC);
        // Four rows under two numbers: the leading blank in the third must not make a third
        // number. The rows of 190000118 are out of order on purpose, 2015, 2019, 2017, so that the
        // index has to sort them.
        copy.rows = {row("190000118", false, QDate(2015, 1, 1)), row("290000014", true, QDate(2020, 1, 1)),
                     row(" 190000118", true, QDate(2019, 1, 1)), row("190000118", false, QDate(2017, 1, 1))};
        const BarredSupplierIndex index(copy);
        QCOMPARE(index.numberCount(), 2);
        // The index hands back the copy it was built from, so the time of the copy can be had
        // along with the look-up.
        QCOMPARE(index.copy().takenAt, copy.takenAt);

        // Blanks inside the number asked for are dropped as well, so a number typed in groups
        // finds the same three rows.
        const QList<BarredSupplier> found = index.lookUp(QStringLiteral("190 000 118"));
        QCOMPARE(found.size(), 3);
        // Still barred first, then the past ones, latest first.
        QVERIFY(found.at(0).barred);
        QCOMPARE(found.at(1).added, QDate(2017, 1, 1));
        QCOMPARE(found.at(2).added, QDate(2015, 1, 1));
        QVERIFY(index.isBarred(QStringLiteral("190000118")));
        QVERIFY(index.isBarred(QStringLiteral("290000014")));
        // An unknown number gives an empty list and counts as not barred; it is no error.
        QVERIFY(index.lookUp(QStringLiteral("191000015")).isEmpty());
        QVERIFY(!index.isBarred(QStringLiteral("191000015")));
    }

    void onlyPastRowsAreNotBarred()
    {
        BarredSupplierCopy copy;
        copy.rows = {row("190000118", false, QDate(2015, 1, 1))};
        const BarredSupplierIndex index(copy);
        // Being found isn't the same as being barred: the past row is returned, but isBarred()
        // needs a row that is still in force.
        QCOMPARE(index.lookUp(QStringLiteral("190000118")).size(), 1);
        QVERIFY(!index.isBarred(QStringLiteral("190000118")));
    }
};

// Console application object only; nothing in these tests needs a display.
QTEST_GUILESS_MAIN(BarredSuppliersTest)
#include "tst_barredsuppliers.moc"
