/*
 * Appends number text of known grammar to a document as nodes and lays out doubles as text. Whole
 * numbers are first read as 64-bit integers and fall through to the floating-point reading when
 * they overflow, so a long run of digits loses precision rather than failing. The way back takes
 * the shortest digits from std::to_chars in scientific form, splits them from the exponent and
 * then places the decimal point itself.
 */
#include "platform/json/private/JsonNumber.h"

#include "platform/json/private/JsonNodes.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace
{
// strtod in the C locale, whatever the process's locale says the decimal point is.
double cLocaleStrtod(const char* text, char** end)
{
#ifdef _WIN32
    static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, end, cLocale);
#else
    // Created on the first call and kept for the life of the process, so later calls pay nothing
    // for it.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text, end, cLocale);
#endif
}
} // namespace

namespace JsonNumber
{
bool add(Json::Document& document, const unsigned char* begin, const unsigned char* end, bool whole)
{
    // The copy supplies the terminating zero that the strto functions need; in the source, other
    // bytes may follow the number directly.
    const std::string token(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    char* tokenEnd = nullptr;
    if (whole) {
        // Whole numbers that overflow 64 bits are read as floating-point numbers.
        errno = 0;
        if (token[0] == '-') {
            const long long value = std::strtoll(token.c_str(), &tokenEnd, 10);
            if (errno == 0) {
                JsonNodes::addInteger(document, value);
                return true;
            }
        } else {
            const unsigned long long value = std::strtoull(token.c_str(), &tokenEnd, 10);
            if (errno == 0) {
                JsonNodes::addUnsigned(document, value);
                return true;
            }
        }
    }
    const double value = cLocaleStrtod(token.c_str(), &tokenEnd);
    // Overflow, as in 1e999, gives infinity and adds no node. Underflow stays finite and is kept
    // as a tiny value or zero.
    if (!std::isfinite(value))
        return false;
    JsonNodes::addFloat(document, value);
    return true;
}

char* writeFloat(char* out, double value)
{
    // The sign bit, unlike a comparison with zero, also catches negative zero, which comes out as
    // "-0.0".
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (value == 0) {
        *out++ = '0';
        *out++ = '.';
        *out++ = '0';
        return out;
    }
    char scientific[32]; // d.dddde±x
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* const e =
        static_cast<const char*>(std::memchr(scientific, 'e', static_cast<std::size_t>(end - scientific)));
    char digits[20];
    int count = 0;
    for (const char* p = scientific; p < e; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    const auto copy = [&out](const char* from, int length) {
        std::memcpy(out, from, static_cast<std::size_t>(length));
        out += length;
    };
    // 1500 gives the digits "15" and point 4: two zeros are filled in, then ".0", making "1500.0".
    if (count <= point && point <= 15) {
        copy(digits, count);
        std::memset(out, '0', static_cast<std::size_t>(point - count));
        out += point - count;
        copy(".0", 2);
    } else if (0 < point && point <= 15) {
        copy(digits, point);
        *out++ = '.';
        copy(digits + point, count - point);
    } else if (-4 < point && point <= 0) {
        // 0.0001 gives the digit "1" and point -3, so three zeros follow "0.".
        copy("0.", 2);
        std::memset(out, '0', static_cast<std::size_t>(-point));
        out += -point;
        copy(digits, count);
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            copy(digits + 1, count - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, out + 3, magnitude).ptr;
    }
    return out;
}
} // namespace JsonNumber
