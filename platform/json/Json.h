#pragma once

#include "platform/json/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The program's JSON reader and writers. The grammar, the values and the written forms are those of
// the usual C++ JSON library (nlohmann, ordered), which tests/platform/json checks; README.md beside
// this file says when a library should take over.
namespace Json
{
// Parses UTF-8 text that must be exactly one JSON value, and valid UTF-8. Blanks may stand before the
// value and between its tokens; after the value only when it is an array or an object. Never throws:
// no value on any fault. RFC 8259 without extensions, a leading byte order mark skipped, whole numbers
// kept whole while they fit 64 bits, a repeated member name keeping its first place with its last value.
std::optional<JsonValue> parseStrictUtf8(const QByteArray& text);
// The same for text in any other form: it is read as its UTF-8 (a lone surrogate as "?").
std::optional<JsonValue> parseStrict(const QString& text);

// Indented form: four blanks per level, lines ending with CR LF, characters above U+007F as they are.
QString formatIndented(const JsonRef& value);
// The same text in UTF-8.
QByteArray formatIndentedUtf8(const JsonRef& value);

// Compact form without white space.
QString compact(const JsonRef& value);
} // namespace Json
