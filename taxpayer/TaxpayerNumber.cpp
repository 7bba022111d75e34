/*
 * Recomputes the check digit from the first eight digits and compares it with the ninth.
 */
#include "taxpayer/TaxpayerNumber.h"

namespace TaxpayerNumber
{
bool hasValidCheckDigit(QStringView nineDigits)
{
    static constexpr int weights[] = {29, 23, 19, 17, 13, 7, 5, 3};
    if (nineDigits.size() != 9)
        return false;
    for (QChar digit : nineDigits) {
        if (digit < u'0' || digit > u'9')
            return false;
    }
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += weights[i] * (nineDigits[i].unicode() - u'0');
    // For 100000007 the sum is 29 and 29 % 11 = 7, which equals the ninth digit, so the number
    // passes.
    const int remainder = sum % 11;
    return remainder != 10 && remainder == nineDigits[8].unicode() - u'0';
}
} // namespace TaxpayerNumber
