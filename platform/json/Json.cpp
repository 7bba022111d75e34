#include "platform/json/Json.h"

#include "platform/json/private/JsonParser.h"
#include "platform/json/private/JsonRepeatedNames.h"

namespace Json
{
std::optional<JsonValue> parseStrictUtf8(const QByteArray& text)
{
    auto document = std::make_shared<Document>();
    document->source = text;
    bool repeatedNames = false;
    if (!JsonParser::parse(*document, repeatedNames))
        return std::nullopt;
    if (repeatedNames)
        document = std::make_shared<Document>(JsonRepeatedNames::removed(*document));
    const JsonValue value(std::move(document));
    // A bare number, text or literal followed by blanks is not one JSON value for us.
    if (!value.isStructured() && !text.isEmpty()) {
        const char last = text.back();
        if (last == ' ' || last == '\t' || last == '\n' || last == '\r')
            return std::nullopt;
    }
    return value;
}

std::optional<JsonValue> parseStrict(const QString& text)
{
    // One parser: the text is converted once. A lone surrogate becomes "?" there, as it reads in any
    // UTF-8 form of the text; it can only stand inside a JSON text, since nothing else is valid there.
    return parseStrictUtf8(text.toUtf8());
}
} // namespace Json
