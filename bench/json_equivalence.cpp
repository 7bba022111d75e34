// Checks that the program's JSON parser and writers give what the usual C++ JSON library (nlohmann,
// ordered) gives: the same texts accepted and refused, and for every accepted text the same indented
// (four blanks, CR LF) and compact forms. Runs over hand-picked corner cases, generated answers, and
// many random edits of both. Prints "N passed, N failed" and fails on any difference.

#include "bench/AnswerGenerator.h"
#include "platform/json/Json.h"
#include "platform/json/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

int passed = 0;
int failed = 0;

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
        same = indented == reference.indented && compact == reference.compact;
        // What the name search does next: the indented text, kept as UTF-8, parses back to an equal
        // value with the same forms.
        const QByteArray indentedUtf8 = Json::formatIndentedUtf8(*value);
        const std::optional<JsonValue> back = Json::parseStrictUtf8(indentedUtf8);
        same = same && indentedUtf8 == reference.indented.toUtf8() && back && *back == *value
               && Json::compact(*back) == compact && Json::formatIndented(*back) == indented;
        const std::optional<JsonValue> backUtf16 = Json::parseStrict(indented);
        same = same && backUtf16 && *backUtf16 == *value;
    }
    // The same text read as UTF-8 is accepted or refused alike.
    const std::optional<JsonValue> fromUtf8 = Json::parseStrictUtf8(text.toUtf8());
    same = same && fromUtf8.has_value() == reference.accepted
           && (!fromUtf8 || Json::compact(*fromUtf8) == reference.compact);
    if (same) {
        ++passed;
        return;
    }
    ++failed;
    if (failed <= 20)
        std::printf("DIFFERENT (%s): %s\n  ours: %s %s\n  reference: %s %s\n", what, qPrintable(text.left(200)),
                    value ? "accepted" : "refused", qPrintable(compact.left(200)),
                    reference.accepted ? "accepted" : "refused", qPrintable(reference.compact.left(200)));
}

QString withUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));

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
    for (const QString& text : corners)
        check(text, "corner case");

    std::vector<QString> samples;
    for (int hits : {1, 3, 20})
        samples.push_back(QString::fromUtf8(AnswerGenerator::registerSearchAnswer(hits)));
    samples.push_back(QStringLiteral(R"([{"ngrn": 190000017, "vnaim": "ООО \"Ромашка\"", "dto": null,
        "nsi00219": {"vnsostk": "Действующий", "nsi00219": 33512, "nksost": 1}}, 1.5e3, -0, [true, false],
        "\u00e9\n\/", {"a": {"a": []}}])"));
    for (const QString& sample : samples) {
        check(sample, "sample");
        check(Json::formatIndented(*Json::parseStrict(sample)), "indented sample");
    }

    // Random edits: a character removed, doubled or replaced by one that matters to the grammar.
    std::mt19937 random(20261215);
    const QString grammar = QStringLiteral("{}[]\":,\\ \t\r\n-+.0123456789eEtrufalsn/ubx\u0416\u0000");
    const int edits = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    for (int i = 0; i < edits; ++i) {
        QString text = samples[random() % samples.size()];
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
        check(text, "random edit");
    }

    // UTF-8 that is not valid: the library refuses it, and so do we.
    const std::vector<QByteArray> invalidUtf8 = {
        "\"\xC0\xAF\"",     "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE0\x80\xAF\"", "\"\x80\"",    "\"\xD0\"",
        "\"\xF0\x9F\x98\"", "[\"\xFF\"]",       "\"\xD0\xAF\"",         "\xEF\xBB\xBF[1]",  "\xEF\xBB[1]",
    };
    for (const QByteArray& bytes : invalidUtf8) {
        const bool reference =
            !nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)
                 .is_discarded();
        if (Json::parseStrictUtf8(bytes).has_value() == reference) {
            ++passed;
        } else {
            ++failed;
            std::printf("DIFFERENT (UTF-8 bytes): %s\n", bytes.toHex().constData());
        }
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
