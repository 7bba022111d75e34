/*
 * Checks how the licence register's answer for one number becomes a LicenceAnswer, and that "no
 * licences" is never confused with "no usable answer". Each answer is built by hand and given to
 * LicenceReader::read together with the addresses, from which the reader makes the link to each
 * licence, and the number, by which it keeps only that holder's items. A good or empty answer
 * leaves ok() true; a failed call, a bad status or an unexpected body leaves ok() false, an error
 * text and no licences. The addresses themselves are checked first.
 */
#include "registers/LicenceAnswer.h"

#include <QTest>

namespace
{
// The holder asked about: items whose licenseHolder has another unp are dropped.
const QString Number = QStringLiteral("192500022");

// Both bases are replaced with example hosts, so a link in a result shows that it was built from
// these settings and not from the defaults.
ServiceAddresses addresses()
{
    Settings settings = Settings::defaults();
    settings.licenceBase = QStringLiteral("https://licences.example");
    settings.procurementBase = QStringLiteral("https://procurement.example");
    return ServiceAddresses(settings);
}

ServiceAnswer answer(int status, const QByteArray& body)
{
    ServiceAnswer answer;
    answer.address = addresses().licences(Number);
    answer.status = status;
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(status);
    answer.body = body;
    return answer;
}
} // namespace

// The licence register's answer for a number: licences, none, or not had, kept apart.
class LicenceReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Only unp is filled in the search; the other filters are sent empty, with the first page of
    // ten. The last two checks pin the default bases.
    void address()
    {
        QCOMPARE(addresses().licences(Number),
                 QStringLiteral("https://licences.example/api/licenses/getAllPaged?unp=192500022&number="
                                "&registerNumber=&activity=&requests=&page=1&pageSize=10"));
        QCOMPARE(addresses().licencePage(QStringLiteral("7001")),
                 QStringLiteral("https://licences.example/onelicense/7001"));
        // The query %7B%7D is "{}" percent-encoded, an empty JSON object, followed by page and
        // size in the order of the arguments.
        QCOMPARE(addresses().barredSuppliersPage(2, 40),
                 QStringLiteral("https://procurement.example/directory/api/v1/locked_suppliers/page?q=%7B%7D&page=2"
                                "&size=40"));
        QCOMPARE(Settings::defaults().licenceBase, QStringLiteral("https://license.gov.by"));
        QCOMPARE(Settings::defaults().procurementBase, QStringLiteral("https://gias.by"));
    }

    void licences()
    {
        // Four items, two of them kept: 7003 belongs to 192500099, and the bare string is skipped
        // without failing the answer. Both id and unp may come as a number or as a string, as 7001
        // and "7002" show.
        const LicenceAnswer read = LicenceReader::read(addresses(), Number, answer(200, R"({"items": [
            {"id": 7001, "generatedNumber": "02040/0512345", "status": {"id": 1, "name": "Действующая"},
             "issueDate": 1552597200000, "endDate": "2029-03-13T21:00:00.000+00:00",
             "reActivityType": {"id": 11, "code": "11", "name": "Медицинская деятельность"},
             "licenseHolder": {"unp": "192500022", "name": "ООО Родник"}},
            {"id": "7002", "generatedNumber": " 39200/0098765 ", "reActivityType": {"name": "Перевозки"},
             "licenseHolder": {"unp": 192500022}},
            {"id": 7003, "licenseHolder": {"unp": "192500099"}},
            "not a licence"], "total": 4})"));
        QVERIFY(read.ok());
        QCOMPARE(read.licences.size(), 2); // another holder's licence is not this partner's
        const Licence& first = read.licences.at(0);
        QCOMPARE(first.id, QStringLiteral("7001"));
        QCOMPARE(first.number, QStringLiteral("02040/0512345"));
        QCOMPARE(first.activityCode, QStringLiteral("11"));
        QCOMPARE(first.activityName, QStringLiteral("Медицинская деятельность"));
        QCOMPARE(first.holderName, QStringLiteral("ООО Родник"));
        QCOMPARE(first.link, QStringLiteral("https://licences.example/onelicense/7001"));
        QCOMPARE(first.status, QStringLiteral("Действующая"));
        // 1552597200000 ms is 14 March 2019, 21:00 UTC, which is midnight of 15 March in Minsk.
        // The end date, written as a stamp at 21:00 UTC on 13 March 2029, moves to 14 March in the
        // same way.
        QCOMPARE(first.issued, QDate(2019, 3, 15));
        // The item has no start of validity, and the issue date is not put in its place.
        QCOMPARE(first.validFrom, QDate());
        QCOMPARE(first.validTo, QDate(2029, 3, 14));
        // Status and dates not given stay unknown.
        const Licence& second = read.licences.at(1);
        // The blanks around the number in the body are trimmed.
        QCOMPARE(second.number, QStringLiteral("39200/0098765"));
        // This activity has a name but no code; the name is kept and the code stays empty.
        QCOMPARE(second.activityCode, QString());
        QCOMPARE(second.activityName, QStringLiteral("Перевозки"));
        QCOMPARE(second.link, QStringLiteral("https://licences.example/onelicense/7002"));
        QCOMPARE(second.status, QString());
        QVERIFY(second.issued.isNull() && second.validFrom.isNull() && second.validTo.isNull());
    }

    void none_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no items") << 200 << QByteArray(R"({"items": [], "total": 0})");
        // A null list is read as no licences, while a body with no items member at all is an
        // error, as notReceived_data shows.
        QTest::newRow("items null") << 200 << QByteArray(R"({"items": null})");
        // The filter by holder leaves nothing here, and that is still a good answer.
        QTest::newRow("only another holder's")
            << 200 << QByteArray(R"({"items": [{"id": 1, "licenseHolder": {"unp": "100000001"}}]})");
        QTest::newRow("no content") << 204 << QByteArray();
    }

    void none()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const LicenceAnswer read = LicenceReader::read(addresses(), Number, answer(status, body));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QVERIFY(read.licences.isEmpty());
    }

    // Each case pins the text as well as the failure: 500 and 429 give the status line, 404 gives
    // a sentence with the status, and a 200 tells a body that is not JSON from JSON of another
    // shape.
    void notReceived_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << 500 << QByteArray() << "HTTP/1.1 500";
        QTest::newRow("busy") << 429 << QByteArray() << "HTTP/1.1 429";
        QTest::newRow("not found") << 404 << QByteArray() << "ответ со статусом 404";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "ответ не в формате JSON";
        QTest::newRow("an array") << 200 << QByteArray("[]") << "ответ не в ожидаемом формате";
        QTest::newRow("no items") << 200 << QByteArray(R"({"total": 0})") << "ответ не в ожидаемом формате";
        // Status 0 marks the case in which no reply came; the test then sets failure, and that
        // text is the error expected.
        QTest::newRow("no answer") << 0 << QByteArray() << "connection refused";
    }

    void notReceived()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ServiceAnswer given = answer(status, body);
        if (status == 0)
            given.failure = QStringLiteral("connection refused");
        const LicenceAnswer read = LicenceReader::read(addresses(), Number, given);
        QVERIFY(!read.ok());
        // QTEST fetches the column by its name, so error needs no QFETCH. The plain literals in
        // the table were stored as QString.
        QTEST(read.error, "error");
        // A failed answer carries no licences, so the list alone looks like "none": callers have
        // to ask ok() first.
        QVERIFY(read.licences.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LicenceReaderTest)
#include "tst_licencereader.moc"
