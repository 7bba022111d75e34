/*
 * Checks the last digit of a nine-digit number against a weighted sum of the first eight.
 */
#include "registers/TaxpayerNumber.h"

namespace TaxpayerNumber
{
bool hasValidCheckDigit(QStringView nineDigits)
{
    static constexpr int weights[] = {29, 23, 19, 17, 13, 7, 5, 3};
    constexpr int length = 9;
    if (nineDigits.size() != length)
        return false;
    int digits[length];
    for (int i = 0; i < length; ++i) {
        const char16_t c = nineDigits.at(i).unicode();
        // Rejects digits of other scripts, which QChar::isDigit() would accept.
        if (c < u'0' || c > u'9')
            return false;
        digits[i] = c - u'0';
    }
    int sum = 0;
    for (int i = 0; i < length - 1; ++i)
        sum += digits[i] * weights[i];
    // For "100000007" the sum is 29 and 29 % 11 is 7, which matches the last digit.
    const int remainder = sum % 11;
    return remainder != 10 && remainder == digits[length - 1];
}
} // namespace TaxpayerNumber
