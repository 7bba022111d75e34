// The program's JSON parser and writers against the usual C++ JSON library (nlohmann, ordered): the
// same texts accepted and refused, and for every accepted text the same indented (four blanks, CR LF)
// and compact forms, over hand-picked corner cases, generated answers and many random edits of both.
// Floating-point numbers are the one difference allowed: the writer gives the shortest text that reads
// back as the same double (std::to_chars), where the library's own algorithm sometimes gives a digit
// or two more; such a number must read as the same double and be no longer.

#include "bench/AnswerGenerator.h"
#include "platform/json/Json.h"
#include "platform/json/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QString>
#include <QTest>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

class TestJsonEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus)); }
    void cornerCases();
    void samplesAndTheirIndentedForms();
    void randomEdits();
    void invalidUtf8();
    void floatingPointTexts_data();
    void floatingPointTexts();
    void randomDoubles();
};

namespace
{
struct Reference
{
    bool accepted = false;
    QString indented;
    QString compact;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The program's rules on top of the library: one value, blanks after a bare value refused, and no
// nesting deeper than the bound.
Reference referenceOf(const QString& text)
{
    Reference reference;
    if (!JsonDepth::isWithin(text))
        return reference;
    const std::string utf8 = text.toStdString();
    const nlohmann::ordered_json value = nlohmann::ordered_json::parse(utf8, nullptr, false);
    if (value.is_discarded())
        return reference;
    if (!value.is_array() && !value.is_object() && !text.isEmpty() && isBlank(text.back()))
        return reference;
    // The library reads a NUL outside a text as the end of its input and ignores what follows; for us
    // the whole text must be the one value, so such a text is refused. (A NUL inside a text is refused
    // by both.)
    if (text.contains(QChar(0)))
        return reference;
    reference.accepted = true;
    std::string indented = value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string crlf;
    for (char c : indented) {
        if (c == '\n')
            crlf.push_back('\r');
        crlf.push_back(c);
    }
    reference.indented = QString::fromStdString(crlf);
    reference.compact =
        QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return reference;
}

bool isNumberCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-';
}

class Checker
{
public:
    int passed = 0;
    int failed = 0;
    int shorterNumbers = 0; // floating-point numbers written shorter than the library writes them

    // Our text against the library's: the same but for floating-point numbers that read as the same
    // double, each no longer than the library's.
    bool sameText(const QString& ours, const QString& theirs)
    {
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < ours.size() && j < theirs.size()) {
            if (ours[i] == theirs[j]) {
                ++i;
                ++j;
                continue;
            }
            qsizetype start = i;
            while (start > 0 && isNumberCharacter(ours[start - 1]))
                --start;
            const qsizetype theirStart = j - (i - start);
            qsizetype end = i;
            while (end < ours.size() && isNumberCharacter(ours[end]))
                ++end;
            qsizetype theirEnd = j;
            while (theirEnd < theirs.size() && isNumberCharacter(theirs[theirEnd]))
                ++theirEnd;
            const QString mine = ours.mid(start, end - start);
            const QString reference = theirs.mid(theirStart, theirEnd - theirStart);
            bool mineRead = false;
            bool referenceRead = false;
            const double mineValue = mine.toDouble(&mineRead);
            const double referenceValue = reference.toDouble(&referenceRead);
            if (!mineRead || !referenceRead || mineValue != referenceValue || mine.size() > reference.size()
                || !(reference.contains(u'.') || reference.contains(u'e')))
                return false;
            ++shorterNumbers;
            i = end;
            j = theirEnd;
        }
        return i == ours.size() && j == theirs.size();
    }

    void check(const QString& text, const char* what)
    {
        const Reference reference = referenceOf(text);
        const std::optional<JsonValue> value = Json::parseStrict(text);
        bool same = value.has_value() == reference.accepted;
        QString indented;
        QString compact;
        if (same && value) {
            indented = Json::formatIndented(*value);
            compact = Json::compact(*value);
            same = sameText(indented, reference.indented) && sameText(compact, reference.compact);
            // What the name search does next: the indented text, kept as UTF-8, parses back to an
            // equal value with the same forms.
            const QByteArray indentedUtf8 = Json::formatIndentedUtf8(*value);
            const std::optional<JsonValue> back = Json::parseStrictUtf8(indentedUtf8);
            same = same && indentedUtf8 == indented.toUtf8() && back && *back == *value
                   && Json::compact(*back) == compact && Json::formatIndented(*back) == indented;
            const std::optional<JsonValue> backUtf16 = Json::parseStrict(indented);
            same = same && backUtf16 && *backUtf16 == *value;
        }
        // The same text read as UTF-8 is accepted or refused alike, with the same value.
        const std::optional<JsonValue> fromUtf8 = Json::parseStrictUtf8(text.toUtf8());
        same = same && fromUtf8.has_value() == reference.accepted && (!fromUtf8 || Json::compact(*fromUtf8) == compact);
        if (same) {
            ++passed;
            return;
        }
        ++failed;
        if (failed <= 20)
            qWarning("DIFFERENT (%s): %s\n  ours: %s %s\n  reference: %s %s", what, qPrintable(text.left(200)),
                     value ? "accepted" : "refused", qPrintable(compact.left(200)),
                     reference.accepted ? "accepted" : "refused", qPrintable(reference.compact.left(200)));
    }

    void report(const char* what) const
    {
        qInfo("%s: %d passed, %d failed, %d numbers written shorter", what, passed, failed, shorterNumbers);
    }
};

QString withUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

std::vector<QString> samples()
{
    std::vector<QString> samples;
    for (int hits : {1, 3, 20})
        samples.push_back(QString::fromUtf8(AnswerGenerator::registerSearchAnswer(hits)));
    samples.push_back(QStringLiteral(R"([{"ngrn": 190000017, "vnaim": "ООО \"Ромашка\"", "dto": null,
        "nsi00219": {"vnsostk": "Действующий", "nsi00219": 33512, "nksost": 1}}, 1.5e3, -0, [true, false],
        "\u00e9\n\/", {"a": {"a": []}}, {"a": 1, "b": [2.5, 1e-7], "a": {"c": 3}}])"));
    return samples;
}

// The compact text of one number as the library writes it.
std::string libraryText(double number)
{
    return nlohmann::ordered_json(number).dump();
}
} // namespace


void TestJsonEquivalence::cornerCases()
{
    const std::vector<QString> corners = {
        "",
        " ",
        "1",
        "1 ",
        " 1",
        "1\r\n",
        "[1] ",
        "{} \t",
        "-0",
        "-0.0",
        "0",
        "01",
        "-01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "1E5",
        "1e+5",
        "1e-5",
        "1.5e3",
        "1e400",
        "-1e400",
        "1e-400",
        "0e400",
        "0.0e-999",
        "12345678901234567890",
        "123456789012345678901",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "999999999999999999",
        "9999999999999999999",
        "4294967295",
        "4294967296",
        "-2147483648",
        "-2147483649",
        "1.5",
        "2.0",
        "3.14159265358979323846",
        "0.1",
        "1e-7",
        "1e300",
        "1234567890123456",
        "true",
        "false",
        "null",
        "nul",
        "tru",
        "True",
        "NaN",
        "Infinity",
        "[",
        "]",
        "[]",
        "{}",
        "[[]]",
        "[{}]",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":}",
        "{\"a\"}",
        "{,}",
        "\"\"",
        "\"",
        "\"abc",
        "\"\\u0000\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\udc00\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud800x\"",
        "\"\\ud800\\u0041\"",
        "\"\\/\"",
        "\"\\x\"",
        "\"\\u00e9\"",
        "\"\\u00E9\"",
        "\"\\u001F\"",
        "\"\\u001f\"",
        "\"\\u000A\"",
        "\"\\u000a\"",
        "\"\\u0041\"",
        "\"\\u12\"",
        "\"\\uZZZZ\"",
        "\"\\b\\f\\n\\r\\t\\\"\\\\\"",
        "\"a\\\"b\"",
        "[1] [2]",
        "[1]x",
        "1 2",
        withUnits({u'[', u'1', u']', 0}),
        withUnits({u'"', u'a', 0, u'b', u'"'}),
        "\"a\tb\"",
        "\"a\nb\"",
        "\u00a0[1]",
        "\uFEFF[1]",
        "\uFEFF 1",
        " \uFEFF[1]",
        "\uFEFF",
        "\uFEFF\uFEFF[1]",
        "{\"a\":1,\"a\":2}",
        "{\"a\":{\"b\":1},\"a\":{\"c\":2}}",
        "[{\"x\":1,\"y\":2,\"x\":3}]",
        "{\"\\u0061\":1,\"a\":2}",
        "{\"a\\\"b\":1}",
        "{\"Ключ\":\"Значение\"}",
        "[1e-7, 0.1, 1e300, 1.23456789012346e18, -0.0, 5e-324, 1.7976931348623157e308]",
        "[\"😀\", \"Ромашка\", \"\\u0416\"]",
        "[[[[[[]]]]]]",
        "{\"a\":[{\"b\":[{\"c\":{}}]}]}",
        "/* c */ 1",
        "[1, // c\n 2]",
        "'a'",
        "[1,\n\t2\r\n]",
        "\t[\r\n]\t",
        "{\"a\"\n:\n1\n}",
        QString(512, QLatin1Char('[')) + QString(512, QLatin1Char(']')),
        QString(513, QLatin1Char('[')) + QString(513, QLatin1Char(']')),
        "[\"" + QString(1000, QLatin1Char('[')) + "\"]",
        withUnits({u'"', 0xD800, u'"'}),
        withUnits({u'"', 0xDC00, u'a', u'"'}),
        withUnits({u'"', 0xD83D, 0xDE00, u'"'}),
        withUnits({u'[', 0xD800, u']'}),
        withUnits({u'"', u'\\', u'"', 0xD800, u'"'}),
        // U+FEFF opening a text or a name is a character there, not a byte order mark.
        withUnits({u'"', 0xFEFF, u'a', u'"'}),
        withUnits({u'[', u'"', 0xFEFF, u'"', u']'}),
        withUnits({u'{', u'"', 0xFEFF, u'"', u':', u'1', u'}'}),
    };
    Checker checker;
    for (const QString& text : corners)
        checker.check(text, "corner case");
    checker.report("corner cases");
    QCOMPARE(checker.failed, 0);
}

void TestJsonEquivalence::samplesAndTheirIndentedForms()
{
    Checker checker;
    for (const QString& sample : samples()) {
        checker.check(sample, "sample");
        checker.check(Json::formatIndented(*Json::parseStrict(sample)), "indented sample");
    }
    QCOMPARE(checker.failed, 0);
}

// Random edits: a character removed, doubled or replaced by one that matters to the grammar.
void TestJsonEquivalence::randomEdits()
{
    const std::vector<QString> texts = samples();
    std::mt19937 random(20261215);
    const QString grammar = QStringLiteral("{}[]\":,\\ \t\r\n-+.0123456789eEtrufalsn/ubx\u0416\u0000");
    Checker checker;
    for (int i = 0; i < 20000; ++i) {
        QString text = texts[random() % texts.size()];
        if (text.size() > 600)
            text.truncate(static_cast<qsizetype>(200 + random() % 400));
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes && !text.isEmpty(); ++c) {
            const auto at = static_cast<qsizetype>(random() % text.size());
            switch (random() % 4) {
            case 0:
                text.remove(at, 1);
                break;
            case 1:
                text.insert(at, text.at(at));
                break;
            default:
                text[at] = grammar.at(static_cast<qsizetype>(random() % grammar.size()));
                break;
            }
        }
        checker.check(text, "random edit");
    }
    checker.report("random edits");
    QCOMPARE(checker.failed, 0);
}

// UTF-8 that is not valid: the library refuses it, and so do we.
void TestJsonEquivalence::invalidUtf8()
{
    const std::vector<QByteArray> invalidUtf8 = {
        "\"\xC0\xAF\"",     "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE0\x80\xAF\"", "\"\x80\"",    "\"\xD0\"",
        "\"\xF0\x9F\x98\"", "[\"\xFF\"]",       "\"\xD0\xAF\"",         "\xEF\xBB\xBF[1]",  "\xEF\xBB[1]",
    };
    for (const QByteArray& bytes : invalidUtf8) {
        const bool reference =
            !nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)
                 .is_discarded();
        QVERIFY2(Json::parseStrictUtf8(bytes).has_value() == reference, bytes.toHex().constData());
    }
}

void TestJsonEquivalence::floatingPointTexts_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("asTheLibrary");

    QTest::newRow("fraction") << "1.5"
                              << "1.5" << true;
    QTest::newRow("whole") << "2.0"
                           << "2.0" << true;
    QTest::newRow("negative zero") << "-0.0"
                                   << "-0.0" << true;
    QTest::newRow("tenth") << "0.1"
                           << "0.1" << true;
    QTest::newRow("ten thousandth") << "0.0001"
                                    << "0.0001" << true;
    QTest::newRow("hundred thousandth") << "0.00001"
                                        << "1e-05" << true;
    QTest::newRow("tiny") << "1e-7"
                          << "1e-07" << true;
    QTest::newRow("15 digits") << "123456789012345.0"
                               << "123456789012345.0" << true;
    QTest::newRow("below 10^15") << "999999999999999.0"
                                 << "999999999999999.0" << true;
    QTest::newRow("10^15") << "1e15"
                           << "1e+15" << true;
    QTest::newRow("10^16") << "1e16"
                           << "1e+16" << true;
    QTest::newRow("large") << "1e300"
                           << "1e+300" << true;
    QTest::newRow("whole beyond 64 bits") << "18446744073709551616"
                                          << "1.8446744073709552e+19" << true;
    QTest::newRow("mantissa") << "1.23456789012346e18"
                              << "1.23456789012346e+18" << true;
    QTest::newRow("smallest") << "5e-324"
                              << "5e-324" << true;
    QTest::newRow("largest") << "1.7976931348623157e308"
                             << "1.7976931348623157e+308" << true;
    QTest::newRow("many digits") << "3.14159265358979323846"
                                 << "3.141592653589793" << true;
    // The library writes 7.718323999999999e+20 for the same double.
    QTest::newRow("shorter than the library") << "7.718324e20"
                                              << "7.718324e+20" << false;
}

void TestJsonEquivalence::floatingPointTexts()
{
    QFETCH(QString, json);
    QFETCH(QString, written);
    QFETCH(bool, asTheLibrary);

    const std::optional<JsonValue> value = Json::parseStrict(json);
    QVERIFY(value);
    QCOMPARE(Json::compact(*value), written);
    QCOMPARE(Json::formatIndented(*value), written);
    const std::string library = libraryText(value->floating());
    QCOMPARE(library == written.toStdString(), asTheLibrary);
    QCOMPARE(std::strtod(library.c_str(), nullptr), value->floating());
}

// Doubles of every kind: each written text reads back as the same double, is no longer than the
// library's, and is the library's but for a small share.
void TestJsonEquivalence::randomDoubles()
{
    std::mt19937_64 random(20261216);
    int differ = 0;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        std::uint64_t bits = random();
        double number;
        if (i % 2 == 0) {
            std::memcpy(&number, &bits, sizeof number);
            if (!std::isfinite(number))
                continue;
        } else {
            // A decimal of up to 15 digits, as a service writes one.
            const auto digits = static_cast<double>(bits % 1000000000000000ULL);
            number = digits * std::pow(10.0, static_cast<int>(random() % 40) - 25);
        }
        const QString json = QString::fromStdString(libraryText(number));
        const std::optional<JsonValue> value = Json::parseStrict(json);
        QVERIFY(value);
        const QString ours = Json::compact(*value);
        QCOMPARE(ours.toDouble(), number);
        QVERIFY2(ours.size() <= json.size(), qPrintable(ours + " " + json));
        if (ours != json)
            ++differ;
    }
    qInfo("%d of %d doubles written shorter than the library writes them", differ, count);
    QVERIFY(differ < count / 50);
}

QTEST_GUILESS_MAIN(TestJsonEquivalence)
#include "tst_jsonequivalence.moc"
