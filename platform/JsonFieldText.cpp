/*
 * Turns one JSON value into the text of a table field. Strings pass through unchanged, booleans
 * become T or F, and objects and arrays become compact JSON. Whole numbers of up to 15 digits are
 * printed exactly; larger ones go through double and are rounded like fractions. Null and
 * non-finite numbers give an empty text.
 */
#include "platform/JsonFieldText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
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
    // Unsigned types must skip the second test: -limit would wrap to a huge positive number there
    // and turn small values away.
    return value <= limit && (std::is_unsigned_v<Integer> || value >= -limit);
}
} // namespace

namespace JsonFieldText
{
QString of(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float:
        return numberText(value);
    case JsonValue::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("T") : QStringLiteral("F");
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
        return QString();
    case JsonValue::value_t::object:
    case JsonValue::value_t::array:
    case JsonValue::value_t::binary:
        break;
    }
    return Json::compact(value);
}

QString numberText(const JsonValue& number)
{
    // is_number_integer() is also true for unsigned values, so this test comes first; otherwise a
    // number above the int64 range would be read as negative.
    if (number.is_number_unsigned()) {
        const auto whole = number.get<std::uint64_t>();
        if (fitsInSignificantDigits(whole))
            return QString::number(whole);
        return numberText(static_cast<double>(whole));
    }
    if (number.is_number_integer()) {
        const auto whole = number.get<std::int64_t>();
        if (fitsInSignificantDigits(whole))
            return QString::number(whole);
        return numberText(static_cast<double>(whole));
    }
    if (number.is_number_float())
        return numberText(number.get<double>());
    return QString();
}

QString numberText(double number)
{
    if (!std::isfinite(number))
        return QString();
    // Also catches -0.0, which equals 0.0, so no sign is written.
    if (number == 0.0)
        return QStringLiteral("0");

    // "%.14e" rounds to 15 significant digits and tells the decimal exponent: "d.ddddddddddddddde±x".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, std::fabs(number));
    const std::string scientific(buffer);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    // The exponent is read after rounding: 999999999999999.9 arrives as 1.00000000000000e+15 and
    // ends up as 1E15.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = number < 0 ? "-" : "";
    // Plain notation covers exponents -5 to 14: 0.00001234 has exponent -5 and digits 1234, so
    // four zeros follow the point, while 0.000001 becomes 1E-6.
    if (exponent >= -5 && exponent < SignificantDigits) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= wholeDigits) {
                text += digits;
                // Puts back zeros that the trimming took: 1500.0 has digits 15 and exponent 3, so
                // two are added.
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
