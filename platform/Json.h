#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

// The program's JSON value: member order is kept as the service sent it.
using JsonValue = nlohmann::ordered_json;

namespace Json
{
// Parses text that must be exactly one JSON value. Blanks may stand before the value and between its
// tokens; after the value only when it is an array or an object. Never throws: no value on any fault.
std::optional<JsonValue> parseStrict(const QString& text);
std::optional<JsonValue> parseStrictUtf8(const std::string& utf8);

// Indented form: four blanks per level, lines ending with CR LF, characters above U+007F as they are.
QString formatIndented(const JsonValue& value);

// Compact form without white space.
QString compact(const JsonValue& value);
} // namespace Json
