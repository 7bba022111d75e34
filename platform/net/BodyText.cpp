#include "platform/net/BodyText.h"

#include "platform/json/Utf8Text.h"

BodyText::BodyText(QString text)
    : m_text(std::move(text))
{
}

BodyText BodyText::fromUtf8(QByteArray bytes)
{
    BodyText body;
    body.m_utf8 = std::move(bytes);
    body.m_isUtf8 = true;
    return body;
}

QString BodyText::text() const
{
    // The leading byte order mark went when the body was taken; a second one is part of the text.
    return m_isUtf8 ? Utf8Text::toText(m_utf8) : m_text;
}

std::optional<JsonValue> BodyText::parseJsonStrict(QByteArray* readBytes) const
{
    if (!m_isUtf8)
        return Json::parseStrict(m_text);
    std::optional<JsonValue> value = Json::parseStrictUtf8(m_utf8);
    if (value && readBytes)
        *readBytes = m_utf8;
    // The reader refuses bytes that are not UTF-8, where decoding reads replacement characters that may
    // stand in a JSON text; only for such a body is the text made and read.
    if (value || Utf8Text::isValid(m_utf8))
        return value;
    return Json::parseStrict(text());
}
