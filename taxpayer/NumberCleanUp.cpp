/*
 * Filters a text down to its ASCII digits: "12-3 a4" gives "1234", no digits gives an empty
 * string.
 */
#include "taxpayer/NumberCleanUp.h"

QString taxpayerNumberDigits(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}
