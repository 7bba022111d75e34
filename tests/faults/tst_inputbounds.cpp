// The bounds and decoding rules that keep a hostile answer from crashing the program, as pure
// functions: the nesting bound in front of the JSON parser, UTF-8 decoding of a cut-off body, and the
// UTF-8 bodies kept as bytes, which must read exactly as decoded ones.
#include "platform/json/Json.h"
#include "platform/json/JsonDepth.h"
#include "platform/json/Utf8Text.h"
#include "platform/net/BodyDecoder.h"

#include <QStringDecoder>
#include <QTest>

class InputBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void nestingDepth_data();
    void nestingDepth();
    void deepAnswersAreNoJson_data();
    void deepAnswersAreNoJson();
    void cutOffUtf8_data();
    void cutOffUtf8();
    void utf8KeptAsBytes_data();
    void utf8KeptAsBytes();
    void jsonTextsTakeTheirLengthOnly();
};

void InputBoundsTest::nestingDepth_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("within");

    QTest::newRow("empty") << QByteArray() << 1 << true;
    QTest::newRow("flat") << QByteArray("[1, 2, {\"a\": 3}]") << 2 << true;
    QTest::newRow("one too deep") << QByteArray("[1, 2, {\"a\": [3]}]") << 2 << false;
    QTest::newRow("siblings do not add up") << QByteArray("[[1], [2], [3], {\"a\": 4}]") << 2 << true;
    QTest::newRow("brackets in a text") << QByteArray("[\"[[[{{{\"]") << 1 << true;
    QTest::newRow("escaped quote in a text") << QByteArray("[\"a\\\"[[[\"]") << 1 << true;
    QTest::newRow("escaped backslash ends a text") << QByteArray("[\"a\\\\\", [[1]]]") << 2 << false;
    QTest::newRow("unbalanced closings") << QByteArray("]]]]}}[[") << 2 << true;
    QTest::newRow("unterminated text") << QByteArray("[\"[[[[") << 1 << true;
    QTest::newRow("bound itself") << QByteArray(512, '[') + QByteArray(512, ']') << JsonDepth::MaxDepth << true;
    QTest::newRow("past the bound") << QByteArray(513, '[') << JsonDepth::MaxDepth << false;
    QTest::newRow("non-ASCII bytes") << QByteArray("[\"\xD0\xAF\xFF\", {\"\xF0\x9F\x94\x8E\": []}]") << 3 << true;
}

void InputBoundsTest::nestingDepth()
{
    QFETCH(QByteArray, text);
    QFETCH(int, bound);
    QFETCH(bool, within);
    QCOMPARE(JsonDepth::isWithin(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), bound),
             within);
    QCOMPARE(JsonDepth::isWithin(QString::fromUtf8(text), bound), within);
}

void InputBoundsTest::deepAnswersAreNoJson_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isJson");

    const auto nested = [](int depth, const QByteArray& inner) {
        return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    };
    QTest::newRow("512 levels") << nested(512, "") << true;
    QTest::newRow("512 levels around an object") << nested(511, "{\"a\": 1}") << true;
    QTest::newRow("513 levels") << nested(513, "") << false;
    QTest::newRow("100000 levels") << nested(100000, "") << false;
    // A repeated member name takes the parser through its slower path; the bound comes first.
    QTest::newRow("100000 levels around a repeated name") << nested(100000, "{\"a\": 1, \"a\": 2}") << false;
    QTest::newRow("100000 objects") << QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}') << false;
    QTest::newRow("100000 brackets inside a text") << "[\"" + QByteArray(100000, '[') + "\"]" << true;
}

void InputBoundsTest::deepAnswersAreNoJson()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isJson);
    const std::optional<JsonValue> value = Json::parseStrict(QString::fromUtf8(text));
    QCOMPARE(value.has_value(), isJson);
    if (value) {
        // What the name search does with an accepted answer: format it, parse it back.
        const std::optional<JsonValue> back = Json::parseStrict(Json::formatIndented(*value));
        QVERIFY(back.has_value());
        QVERIFY(*back == *value);
    }
}

void InputBoundsTest::cutOffUtf8_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    const QString replacement(1, QChar(0xFFFD));
    QTest::newRow("two of four bytes") << QByteArray("\xF0\x9F") << replacement.repeated(2);
    QTest::newRow("three of four bytes after text")
        << QByteArray("ab\xF0\x9F\x94") << QStringLiteral("ab") + replacement.repeated(3);
    QTest::newRow("one of two bytes after a letter")
        << QByteArray("[\"\xD0\xAF\xD0") << QStringLiteral("[\"Я") + replacement;
    QTest::newRow("whole sequence") << QByteArray("\xF0\x9F\x94\x8E") << QStringLiteral("\U0001F50E");
}

void InputBoundsTest::cutOffUtf8()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // A body cut off inside a character ends with a replacement character for each byte of the cut
    // sequence, as any byte that is not UTF-8 gets; nothing is held back or lost.
    HttpHeaderList headers;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    QCOMPARE(BodyDecoder::decode(body, headers, QStringLiteral("utf-8"), BodyDecoder::BinaryTypes::LeaveEmpty).text(),
             text);
    headers.first().second = "text/plain; charset=UTF-8";
    QCOMPARE(BodyDecoder::decode(body, headers, QStringLiteral("utf-8"), BodyDecoder::BinaryTypes::LeaveEmpty).text(),
             text);
}

void InputBoundsTest::utf8KeptAsBytes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");

    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII JSON") << QByteArray("[{\"vnaim\": \"Romashka\"}]") << true;
    QTest::newRow("Cyrillic at an eight-byte edge") << QByteArray("[\"abcde\xD0\xAF\xD1\x91\"]") << true;
    QTest::newRow("byte order mark") << mark + "{\"a\": 1}" << true;
    QTest::newRow("only a byte order mark") << mark << true;
    QTest::newRow("two byte order marks") << mark + mark + "[]" << true;
    QTest::newRow("mark inside") << "[\"" + mark + "\"]" << true;
    QTest::newRow("NUL byte") << QByteArray("[\"a\0b\"]", 8) << true;
    QTest::newRow("noncharacter U+FFFF") << QByteArray("[\"\xEF\xBF\xBF\"]") << true;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("above the highest") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("F5 lead byte") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("overlong two bytes") << QByteArray("[\"\xC0\x80\"]") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << false;
    QTest::newRow("last before surrogates") << QByteArray("\xED\x9F\xBF") << true;
    QTest::newRow("lone continuation byte") << QByteArray("[\"\x80\"]") << false;
    QTest::newRow("cut off at the end") << QByteArray("[\"\xD0\xAF\"]\xD0") << false;
    QTest::newRow("Latin-1 byte") << QByteArray("[\"caf\xE9\"]") << false;
}

void InputBoundsTest::utf8KeptAsBytes()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    // What a UTF-8 decoder makes of the body is the text, whatever form the response keeps it in.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString expected = decoder.decode(body);
    QCOMPARE(!decoder.hasError(), valid);
    QCOMPARE(Utf8Text::isValid(body), valid);

    HttpHeaderList headers;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    const BodyText kept =
        BodyDecoder::decode(body, headers, QStringLiteral("utf-8"), BodyDecoder::BinaryTypes::LeaveEmpty);
    QVERIFY(kept.isUtf8());
    QCOMPARE(kept.text(), expected);
    QCOMPARE(kept.isEmpty(), expected.isEmpty());

    const std::optional<JsonValue> fromText = Json::parseStrict(expected);
    const std::optional<JsonValue> fromKept = kept.parseJsonStrict();
    QCOMPARE(fromKept.has_value(), fromText.has_value());
    if (fromText)
        QVERIFY(*fromKept == *fromText);

    // A piece of text keeps a leading U+FEFF, and takes the room of its length only.
    QStringDecoder keepingMark(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString piece = Utf8Text::toText(body);
    QCOMPARE(piece, keepingMark.decode(body));
    if (valid)
        QCOMPARE(piece.capacity(), piece.size());
}

void InputBoundsTest::jsonTextsTakeTheirLengthOnly()
{
    // A Cyrillic text has half as many UTF-16 units as UTF-8 bytes; the strings read from a parsed
    // answer, with escapes or without, must not keep room for the bytes.
    const QByteArray answer = "[{\"наименование\": \"ООО \\\"Ромашка\\\" \\u2116 1\"}, "
                              "\"Общество с ограниченной ответственностью\", \"😀\\ud83d\\ude00\"]";
    const std::optional<JsonValue> value = Json::parseStrictUtf8(answer);
    QVERIFY(value);
    const JsonRef& root = *value;
    const QStringList expected = {QStringLiteral("ООО \"Ромашка\" № 1"),
                                  QStringLiteral("Общество с ограниченной ответственностью"), QStringLiteral("😀😀")};
    QString name;
    QString escaped;
    root.at(0).forEachMember([&](QStringView memberName, const JsonRef& member) {
        name = memberName.toString();
        escaped = member.string();
    });
    QCOMPARE(name, QStringLiteral("наименование"));
    QCOMPARE(escaped, expected.at(0));
    QCOMPARE(escaped.capacity(), escaped.size());
    for (int i = 1; i < 3; ++i) {
        const QString text = root.at(static_cast<std::size_t>(i)).string();
        QCOMPARE(text, expected.at(i));
        QCOMPARE(text.capacity(), text.size());
    }

    // Read through one buffer, the longest text first, each reads as itself; a value of another kind
    // reads as empty.
    QString buffer;
    for (int i : {1, 2}) {
        root.at(static_cast<std::size_t>(i)).stringInto(buffer);
        QCOMPARE(buffer, expected.at(i));
    }
    root.at(0).forEachMember([&buffer](QStringView, const JsonRef& member) { member.stringInto(buffer); });
    QCOMPARE(buffer, expected.at(0));
    root.at(0).stringInto(buffer);
    QCOMPARE(buffer, QString());
}

QTEST_GUILESS_MAIN(InputBoundsTest)
#include "tst_inputbounds.moc"
