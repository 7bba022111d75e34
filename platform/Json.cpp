#include "platform/Json.h"

namespace
{
bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

namespace Json
{
std::optional<JsonValue> parseStrictUtf8(const std::string& utf8)
{
    JsonValue value = JsonValue::parse(utf8, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    // The usual parsers accept blanks after any value; a bare number or text followed by blanks is not
    // one JSON value for us.
    if (!value.is_array() && !value.is_object() && !utf8.empty() && isJsonBlank(utf8.back()))
        return std::nullopt;
    return value;
}

std::optional<JsonValue> parseStrict(const QString& text)
{
    return parseStrictUtf8(text.toStdString());
}

QString formatIndented(const JsonValue& value)
{
    // Line breaks inside texts are escaped by dump(), so every '\n' left is a line end.
    const std::string lf = value.dump(4, ' ', false, JsonValue::error_handler_t::replace);
    std::string crlf;
    crlf.reserve(lf.size() + lf.size() / 16);
    for (char c : lf) {
        if (c == '\n')
            crlf.push_back('\r');
        crlf.push_back(c);
    }
    return QString::fromStdString(crlf);
}

QString compact(const JsonValue& value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, JsonValue::error_handler_t::replace));
}
} // namespace Json
