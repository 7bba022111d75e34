#pragma once

#include <QStringView>

// The check digit of a taxpayer number: the first eight digits weighted 29, 23, 19, 17, 13, 7, 5, 3,
// their sum modulo 11 is the ninth digit; a remainder of 10 makes no valid number.
namespace TaxpayerNumber
{
bool hasValidCheckDigit(QStringView nineDigits);
} // namespace TaxpayerNumber
