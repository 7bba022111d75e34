#pragma once

#include "platform/json/JsonDocument.h"

// The numbers the parser does not read on its own (whole numbers of more than 18 digits, numbers with a
// fraction or an exponent), and the text of a double.
namespace JsonNumber
{
// Adds the number written from begin to end, whose grammar the parser has checked, as the usual
// library reads it: a whole number that fits 64 bits stays whole, any other is a double. False for a
// number beyond the range of a double.
bool add(Json::Document& document, const unsigned char* begin, const unsigned char* end, bool whole);

// Writes the shortest text that reads back as the same finite double (std::to_chars), laid out as
// nlohmann's dump() lays it out: fixed from 10^-5 up to 10^15 with at least one decimal ("1.0",
// "0.0001"), otherwise a mantissa, "e", a sign and at least two exponent digits ("1e+20", "1.5e-07").
// At most 25 characters; returns the end of what was written.
char* writeFloat(char* out, double value);
} // namespace JsonNumber
