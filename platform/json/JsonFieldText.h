#pragma once

#include "platform/json/Json.h"

#include <QString>

// How a JSON value reads as the text of a table column.
namespace JsonFieldText
{
// A text unchanged; a number as numberText(); true and false as "T" and "F"; null as empty; an object
// or an array as its compact JSON text.
QString of(const JsonRef& value);
// The same into `text`, whose room a string's text reuses.
void write(const JsonRef& value, QString& text);

// Decimal text with at most 15 significant digits. A whole number of up to 15 digits is its digits
// alone ("2", "190000001"). Magnitudes from 0.00001 up to 10^15 are written without an exponent
// ("1.5", "0.00002"); others as a mantissa, "E" and the exponent ("1E20", "1.23456789012346E18",
// "1E-7"). The decimal separator is always ".", whatever the system's locale, so that a value reads
// the same on every machine and stays a valid number for whatever reads the column.
QString numberText(const JsonRef& number);
QString numberText(double number);
} // namespace JsonFieldText
