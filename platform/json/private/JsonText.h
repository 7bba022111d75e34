#pragma once

#include "platform/json/JsonDocument.h"

#include <QString>

#include <cstdint>

// The texts of a document as UTF-16. The one decoder of escapes: the parser has checked them already,
// and every text is valid UTF-8 between its quotes.
namespace JsonText
{
inline int hexValue(char32_t c)
{
    if (c >= u'0' && c <= u'9')
        return static_cast<int>(c - u'0');
    if (c >= u'a' && c <= u'f')
        return static_cast<int>(c - u'a' + 10);
    if (c >= u'A' && c <= u'F')
        return static_cast<int>(c - u'A' + 10);
    return -1;
}

// The four hex digits from p on, known to be hex digits.
inline int hex4(const unsigned char* p)
{
    return (hexValue(p[0]) << 12) | (hexValue(p[1]) << 8) | (hexValue(p[2]) << 4) | hexValue(p[3]);
}

// A text as written between its quotes, with its escapes undone, in a string of exactly its length.
QString unescaped(const unsigned char* written, qsizetype length);

// The text of a text node, escapes undone.
QString of(const Json::Document& document, std::uint32_t node);
// The same into `text`, whose room is kept: a UTF-8 text has at most one UTF-16 unit per byte, so the
// room of the longest text read so far serves every later one.
void into(const Json::Document& document, std::uint32_t node, QString& text);
} // namespace JsonText
