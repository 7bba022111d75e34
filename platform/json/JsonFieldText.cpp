/*
 * Turns one JSON value into the text of a table cell. of() chooses the form by the value's kind
 * and sends numbers to numberText(), which prints short whole numbers exactly and passes the
 * others on as a double. The overload for doubles lays out 15 rounded digits by hand, so the
 * locale never reaches the result. write() gives the same text but reads a string straight into
 * the caller's buffer.
 */
#include "platform/json/JsonFieldText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace
{
constexpr int SignificantDigits = 15;

template <typename Integer>
bool fitsInSignificantDigits(Integer value)
{
    // 10^15 - 1 is the largest whole number of 15 digits.
    constexpr Integer limit = 999999999999999;
    // The type check must come first: for an unsigned type -limit wraps to a huge number, and
    // small values would fail the second test.
    return value <= limit && (std::is_unsigned_v<Integer> || value >= -limit);
}
} // namespace

namespace JsonFieldText
{
QString of(const JsonRef& value)
{
    switch (value.kind()) {
    case JsonRef::Kind::String:
        return value.string();
    case JsonRef::Kind::Integer:
    case JsonRef::Kind::Unsigned:
    case JsonRef::Kind::Float:
        return numberText(value);
    case JsonRef::Kind::Boolean:
        return value.boolean() ? QStringLiteral("T") : QStringLiteral("F");
    case JsonRef::Kind::Null:
        return QString();
    case JsonRef::Kind::Object:
    case JsonRef::Kind::Array:
        break;
    }
    return Json::compact(value);
}

void write(const JsonRef& value, QString& text)
{
    if (value.isString())
        value.stringInto(text);
    else
        text = of(value);
}

QString numberText(const JsonRef& number)
{
    if (number.isNumberUnsigned()) {
        const std::uint64_t whole = number.unsignedInteger();
        if (fitsInSignificantDigits(whole))
            return QString::number(whole);
        // From 10^15 up the number is rounded as a double: 1234567890123456 becomes
        // "1.23456789012346E15".
        return numberText(static_cast<double>(whole));
    }
    if (number.isNumberInteger()) {
        const std::int64_t whole = number.integer();
        if (fitsInSignificantDigits(whole))
            return QString::number(whole);
        return numberText(static_cast<double>(whole));
    }
    if (number.isNumberFloat())
        return numberText(number.floating());
    return QString();
}

QString numberText(double number)
{
    if (!std::isfinite(number))
        return QString();
    // Negative zero compares equal as well, so it never reads "-0".
    if (number == 0.0)
        return QStringLiteral("0");

    // "%.14e" rounds to 15 significant digits and tells the decimal exponent: "d.ddddddddddddddde±x".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, std::fabs(number));
    const std::string scientific(buffer);
    const std::size_t e = scientific.find('e');
    // Leaving out character 1 drops the separator, whether the C locale prints a point or a comma.
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = number < 0 ? "-" : "";
    // The exponent is the one after rounding: 999999999999999.9 rounds up to exponent 15 and reads
    // "1E15".
    if (exponent >= -5 && exponent < SignificantDigits) {
        if (exponent < 0) {
            text += "0.";
            // 0.00125 has the digits 125 and exponent -3, so two zeros go in between.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= wholeDigits) {
                text += digits;
                // 1500 has the digits 15 and exponent 3: four whole digits, so two zeros are added
                // back.
                text.append(wholeDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
            }
        }
    } else {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        text += "E" + std::to_string(exponent);
    }
    return QString::fromStdString(text);
}
} // namespace JsonFieldText
