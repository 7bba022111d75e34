/*
 * Checks how a base address and a resource typed by the user become the address a request sends,
 * without sending anything. The rows of each "_data" method feed the method of the same name, one
 * run per row. buildFor takes the values through a real RestClient and RestRequest, so trimming in
 * the setters, placeholders and encoding are checked together; the other tests look at the stored
 * base address, the parameters made from placeholders and the text of the errors thrown.
 */
#include "platform/rest/RequestAddress.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "tests/support/Failure.h"

#include <QTest>

namespace
{
// Ends in a slash while SearchPath does not: the client drops the final slash, and a resource that
// is not empty brings one back.
const QString SearchBase = QStringLiteral("http://egr.gov.by/api/v2/egr/getShortInfoByRegName/");
const QString SearchPath = QStringLiteral("/api/v2/egr/getShortInfoByRegName");

// What a request set with placeholders switched on sends for a base address and a typed resource.
RequestAddress::Encoded buildFor(const QString& baseUrl, const QString& resource)
{
    RestClient client;
    RestResponse response;
    // Each named placeholder becomes a parameter with an empty value, so "a{b}c" is sent as "ac".
    RestRequest request(&client, &response, /*autoCreateParams=*/true);
    client.setBaseURL(baseUrl);
    request.setResource(resource);
    return request.encodedAddress();
}
} // namespace

class TestRequestAddress : public QObject
{
    Q_OBJECT

private slots:
    void encodedAddress_data();
    void encodedAddress();
    void baseAddress_data();
    void baseAddress();
    void invalidAddress_data();
    void invalidAddress();
    void placeholdersOfResource_data();
    void placeholdersOfResource();
    void sameBaseAddressTwice();
};

void TestRequestAddress::encodedAddress_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("address");   // the whole encoded address
    QTest::addColumn<QByteArray>("target"); // what the request line carries

    const QString host = QStringLiteral("http://egr.gov.by");
    // The request line carries no fragment. For the tail "/a#b%20c" indexOf gives 2 and left(2)
    // keeps "/a"; without a "#" it gives -1, and left(-1) returns the whole tail.
    const auto search = [&](const char* tag, const QString& resource, const QString& tail) {
        QTest::newRow(tag) << SearchBase << resource << host + SearchPath + tail
                           << (SearchPath + tail.left(tail.indexOf(u'#'))).toUtf8();
    };
    search("cyrillic words with a space", QStringLiteral("ООО Ромашка"),
           QStringLiteral("/%D0%9E%D0%9E%D0%9E%20%D0%A0%D0%BE%D0%BC%D0%B0%D1%88%D0%BA%D0%B0"));
    // Leading slashes go, but the blanks after them belong to the name and are sent as "%20" each.
    search("leading slashes and blanks", QStringLiteral("//  abc"), QStringLiteral("/%20%20abc"));
    search("trailing blanks", QStringLiteral("abc \t "), QStringLiteral("/abc"));
    search("empty name", QString(), QString());
    // Dropping the leading slash leaves an empty name, so no slash follows the base path.
    search("only a slash", QStringLiteral("/"), QString());
    search("slash makes segments", QStringLiteral("a/b c/"), QStringLiteral("/a/b%20c/"));
    search("empty segments stay", QStringLiteral("a//b"), QStringLiteral("/a//b"));
    search("question mark starts a query", QStringLiteral("a?b"), QStringLiteral("/a?b="));
    // ";" parts items as "&" does and is sent as "&". An item without "=" gets one, and a second
    // "=" stays as it is.
    search("query pairs", QStringLiteral("a?x=1;y&z=2=3"), QStringLiteral("/a?x=1&y=&z=2=3"));
    // Query and path differ in what they encode: here "'" becomes "%27" and "+" stays, while in
    // the path "'" stays and "+" becomes "%2B".
    search("query characters", QStringLiteral("a?n='<\"Ромашка\">'+/?"),
           QStringLiteral("/a?n=%27%3C%22%D0%A0%D0%BE%D0%BC%D0%B0%D1%88%D0%BA%D0%B0%22%3E%27+/?"));
    search("number sign cuts the rest", QStringLiteral("a#b c"), QStringLiteral("/a#b%20c"));
    search("plus sign", QStringLiteral("a+b"), QStringLiteral("/a%2Bb"));
    // A "%" before two hex digits counts as encoded already and keeps its letter case; a lone "%"
    // is sent unchanged too.
    search("percent with two hex digits", QStringLiteral("%41b%2f"), QStringLiteral("/%41b%2f"));
    search("lone percent", QStringLiteral("100% x%4"), QStringLiteral("/100%%20x%4"));
    search("path characters", QStringLiteral("<\"\\^`|}{>'"), QStringLiteral("/%3C%22%5C%5E%60%7C%7D%7B%3E'"));
    search("placeholder inside", QStringLiteral("a{b}c"), QStringLiteral("/ac"));
    // An empty placeholder at the end leaves a slash behind, unlike one in the middle.
    search("placeholder at the end", QStringLiteral("ab{c}"), QStringLiteral("/ab/"));

    // An empty resource adds no slash, which would otherwise become part of the value of "unp".
    QTest::newRow("taxpayer number") << QStringLiteral("http://www.portal.nalog.gov.by/grp/getData?unp=123456789")
                                     << QString()
                                     << QStringLiteral("http://www.portal.nalog.gov.by/grp/getData?unp=123456789")
                                     << QByteArray("/grp/getData?unp=123456789");
    QTest::newRow("taxpayer without number")
        << QStringLiteral("http://www.portal.nalog.gov.by/grp/getData?unp=") << QString()
        << QStringLiteral("http://www.portal.nalog.gov.by/grp/getData?unp=") << QByteArray("/grp/getData?unp=");
    // The scheme goes to lower case and port 80, the default of http, is left out; the host keeps
    // its letter case.
    QTest::newRow("scheme and default port") << QStringLiteral("HTTP://Host.by:80") << QStringLiteral("x")
                                             << QStringLiteral("http://Host.by/x") << QByteArray("/x");
    QTest::newRow("other port kept") << QStringLiteral("http://127.0.0.1:8080/") << QStringLiteral("x")
                                     << QStringLiteral("http://127.0.0.1:8080/x") << QByteArray("/x");
    QTest::newRow("host only") << QStringLiteral("egr.gov.by") << QString() << QStringLiteral("http://egr.gov.by/")
                               << QByteArray("/");
}

void TestRequestAddress::encodedAddress()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, resource);
    QFETCH(QString, address);
    QFETCH(QByteArray, target);

    const RequestAddress::Encoded encoded = buildFor(baseUrl, resource);
    QCOMPARE(encoded.address, address);
    QCOMPARE(encoded.target, target);

    // Encoding an encoded address changes nothing.
    const RequestAddress::Encoded again = RequestAddress::encode(encoded.address);
    // Holds because finished sequences are kept: "%20" must not become "%2520" on the second pass.
    QCOMPARE(again.address, encoded.address);
    QCOMPARE(again.target, encoded.target);
}

void TestRequestAddress::baseAddress_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    QTest::newRow("final slash dropped") << SearchBase << SearchBase.chopped(1);
    QTest::newRow("only one final slash") << QStringLiteral("http://a.by//") << QStringLiteral("http://a.by/");
    QTest::newRow("trimmed") << QStringLiteral("  http://a.by/x \t") << QStringLiteral("http://a.by/x");
    QTest::newRow("scheme supplied") << QStringLiteral("a.by:8080/x/") << QStringLiteral("http://a.by:8080/x");
    QTest::newRow("query kept") << QStringLiteral("http://a.by/grp/getData?unp=1")
                                << QStringLiteral("http://a.by/grp/getData?unp=1");
    // Blanks alone count as no address: no scheme is put in front and nothing is thrown.
    QTest::newRow("empty") << QStringLiteral("  ") << QString();
}

void TestRequestAddress::baseAddress()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);

    RestClient client;
    client.setBaseURL(value);
    QCOMPARE(client.BaseURL(), stored);
}

void TestRequestAddress::invalidAddress_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("whenAssigned"); // fails in the assignment, else only when the address is built
    QTest::addColumn<QString>("message");

    // The final slash is dropped before the check, so the message quotes "http:/" and not the
    // value given.
    QTest::newRow("no host") << QStringLiteral("http://") << QString() << true
                             << QStringLiteral("Invalid URL: \"http:/\"");
    QTest::newRow("empty host with port")
        << QStringLiteral("http://:80/x") << QString() << true << QStringLiteral("Invalid URL: \"http://:80/x\"");
    // The message shows the scheme because it is supplied before the port is checked.
    QTest::newRow("port not a number") << QStringLiteral("a.by:8o/x") << QString() << true
                                       << QStringLiteral("Invalid URL: \"http://a.by:8o/x\"");
    // An empty base address can be assigned. The error comes later, when only "/" and the resource
    // are there to build from.
    QTest::newRow("no base address") << QString() << QStringLiteral("abc") << false
                                     << QStringLiteral("Invalid URL: \"/abc\"");
}

void TestRequestAddress::invalidAddress()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, resource);
    QFETCH(bool, whenAssigned);
    QFETCH(QString, message);

    RestClient client;
    const QString assignError = thrownMessage([&] { client.setBaseURL(baseUrl); });
    if (whenAssigned) {
        QCOMPARE(assignError, message);
        // A refused value is not stored.
        QCOMPARE(client.BaseURL(), QString());
        return;
    }
    QCOMPARE(assignError, QString());
    // buildFor assigns the same base address to a client of its own, which passes again, so the
    // error comes from building the address.
    QCOMPARE(thrownMessage([&] { buildFor(baseUrl, resource); }), message);
}

void TestRequestAddress::placeholdersOfResource_data()
{
    QTest::addColumn<bool>("autoCreateParams");
    QTest::addColumn<QStringList>("resources"); // assigned one after the other
    QTest::addColumn<QString>("resource");      // as stored at the end
    QTest::addColumn<QStringList>("names");     // placeholders at the end

    QTest::newRow("one") << true << QStringList{"a{b}c"} << "a{b}c" << QStringList{"b"};
    // The leading slash is dropped, "{}" names nothing and the second "{x}" adds no second
    // parameter, which leaves x and y in order of appearance.
    QTest::newRow("several, empty braces ignored")
        << true << QStringList{"/{x}/{}/{y}{x}"} << "{x}/{}/{y}{x}" << QStringList{"x", "y"};
    // The list follows the last resource: "a" goes, "b" is not doubled and "c" is added.
    QTest::newRow("old ones dropped") << true << QStringList{"{a}{b}", "{b}{c}"} << "{b}{c}" << QStringList{"b", "c"};
    QTest::newRow("switched off") << false << QStringList{"a{b}c"} << "a{b}c" << QStringList{};
    QTest::newRow("leading slashes") << true << QStringList{"///x"} << "x" << QStringList{};
}

void TestRequestAddress::placeholdersOfResource()
{
    QFETCH(bool, autoCreateParams);
    QFETCH(QStringList, resources);
    QFETCH(QString, resource);
    QFETCH(QStringList, names);

    RestClient client;
    RestResponse response;
    RestRequest request(&client, &response, autoCreateParams);
    for (const QString& value : resources)
        request.setResource(value);
    QCOMPARE(request.Resource(), resource);
    QStringList actual;
    for (const RestParameter& param : request.Params()) {
        QVERIFY(param.value.isEmpty());
        QVERIFY(param.autoCreated);
        actual.append(param.name);
    }
    QCOMPARE(actual, names);
}

void TestRequestAddress::sameBaseAddressTwice()
{
    RestClient client;
    client.setBaseURL(SearchBase);
    const QString first = client.BaseURL();
    // Reading the property and assigning it back must not change it. That works here because
    // SearchBase ends in a single slash, so the stored text has none left to drop.
    client.setBaseURL(first);
    QCOMPARE(client.BaseURL(), first);
    client.setBaseURL(SearchBase);
    QCOMPARE(client.BaseURL(), first);
}

// Needs no GUI, only a core application. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRequestAddress)
#include "tst_requestaddress.moc"
