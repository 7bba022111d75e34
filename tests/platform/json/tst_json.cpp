#include "platform/json/Json.h"

#include <QTest>

#include <optional>

// The value a text parses to, written back and parsed again, is the value that was written: the name
// search hands the answer on through its indented text.
class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void repeatedNames_data();
    void repeatedNames();
    void emptyTexts_data();
    void emptyTexts();
};

void TestJson::repeatedNames_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("compact");

    // A repeated name keeps its first place and takes its last value.
    QTest::newRow("repeated name") << QByteArray(R"({"a":1,"b":2,"a":3})") << QStringLiteral(R"({"a":3,"b":2})");
    // U+FEFF at the start of a name or a text is a character there, not a byte order mark.
    QTest::newRow("name opening with U+FEFF beside a repeated name")
        << QByteArray("{\"ngrn\":3,\"\xEF\xBB\xBFngrn\":1,\"ngrn\":{}}")
        << QStringLiteral("{\"ngrn\":{},\"\uFEFFngrn\":1}");
    QTest::newRow("escaped U+FEFF beside a repeated name")
        << QByteArray(R"({"a":1,"\ufeffa":2,"a":3})") << QStringLiteral("{\"a\":3,\"\uFEFFa\":2}");
    QTest::newRow("text opening with U+FEFF beside a repeated name")
        << QByteArray("{\"a\":\"\xEF\xBB\xBFx\",\"a\":[\"\xEF\xBB\xBFy\"]}") << QStringLiteral("{\"a\":[\"\uFEFFy\"]}");
    QTest::newRow("repeated name inside an array")
        << QByteArray(R"([{"x":1,"y":2,"x":{"z":[3]}},"\u00e9"])") << QStringLiteral(R"([{"x":{"z":[3]},"y":2},"é"])");
}

void TestJson::repeatedNames()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, compact);

    const std::optional<JsonValue> value = Json::parseStrictUtf8(utf8);
    QVERIFY(value);
    QCOMPARE(Json::compact(*value), compact);
    const std::optional<JsonValue> fromText = Json::parseStrict(QString::fromUtf8(utf8));
    QVERIFY(fromText);
    QCOMPARE(Json::compact(*fromText), compact);

    const std::optional<JsonValue> backFromUtf8 = Json::parseStrictUtf8(Json::formatIndentedUtf8(*value));
    QVERIFY(backFromUtf8);
    QVERIFY(*backFromUtf8 == *value);
    const std::optional<JsonValue> backFromText = Json::parseStrict(Json::formatIndented(*value));
    QVERIFY(backFromText);
    QVERIFY(*backFromText == *value);
}

void TestJson::emptyTexts_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("indented");

    QTest::newRow("empty name and text") << QByteArray(R"({"":""})") << QStringLiteral("{\r\n    \"\": \"\"\r\n}");
    QTest::newRow("empty text") << QByteArray(R"([""])") << QStringLiteral("[\r\n    \"\"\r\n]");
    QTest::newRow("empty names, nested") << QByteArray(R"({"":{"":[]}})")
                                         << QStringLiteral("{\r\n    \"\": {\r\n        \"\": []\r\n    }\r\n}");
    QTest::newRow("empty text alone") << QByteArray(R"("")") << QStringLiteral("\"\"");
}

// Empty texts are written from empty views; the writers copy nothing from them (a sanitizer build
// reports a copy from the null pointer such a view may hold).
void TestJson::emptyTexts()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, indented);

    for (const std::optional<JsonValue>& value :
         {Json::parseStrictUtf8(utf8), Json::parseStrict(QString::fromUtf8(utf8))}) {
        QVERIFY(value);
        QCOMPARE(Json::formatIndented(*value), indented);
        QCOMPARE(Json::formatIndentedUtf8(*value), indented.toUtf8());
        QCOMPARE(Json::compact(*value), QString::fromUtf8(utf8));
    }
}

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
