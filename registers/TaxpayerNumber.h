#pragma once

#include <QStringView>

// Rules of the taxpayer number (УНП) itself, apart from any window.
namespace TaxpayerNumber
{
// Whether nine decimal digits end in the check digit of the first eight: the digits weighted by 29, 23,
// 19, 17, 13, 7, 5 and 3, summed, modulo 11. A remainder of 10 belongs to no valid number. Anything but
// nine ASCII digits is no valid number either.
bool hasValidCheckDigit(QStringView nineDigits);
} // namespace TaxpayerNumber
