/*
 * Turns the bytes of a document's text nodes into UTF-16 strings. A node's head holds the length
 * above its four low bits, and its value the place in the source. unescaped() makes two passes,
 * one to count the units and one to write them, while into() writes once into the caller's buffer
 * and cuts it afterwards. Both rely on the escapes being complete, as the loops look past a
 * backslash without checking the end.
 */
#include "platform/json/private/JsonText.h"

#include "platform/json/Utf8Text.h"

using Json::Document;
using Json::Storage;

namespace
{
// An escape makes one unit, a four-byte sequence two.
qsizetype unescapedLength(const unsigned char* p, qsizetype length)
{
    const unsigned char* const end = p + length;
    qsizetype units = 0;
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\\') {
            p += p[1] == 'u' ? 6 : 2;
            ++units;
            continue;
        }
        units += Utf8Text::unitsStartedBy(c);
        ++p;
    }
    return units;
}

// Writes the text from `out` on; returns the end of what was written.
char16_t* unescape(const unsigned char* p, qsizetype length, char16_t* out)
{
    const unsigned char* const end = p + length;
    while (p < end) {
        if (*p != '\\') {
            p = Utf8Text::decodeSequence(p, out);
            continue;
        }
        ++p;
        switch (*p++) {
        case 'b':
            *out++ = u'\b';
            break;
        case 'f':
            *out++ = u'\f';
            break;
        case 'n':
            *out++ = u'\n';
            break;
        case 'r':
            *out++ = u'\r';
            break;
        case 't':
            *out++ = u'\t';
            break;
        // p now stands on the first digit: 0451 gives 0x0451, one unit; a surrogate half is
        // written as it is.
        case 'u':
            *out++ = static_cast<char16_t>(JsonText::hex4(p));
            p += 4;
            break;
        default: // '"', '\\' and '/' stand for themselves
            *out++ = p[-1];
            break;
        }
    }
    return out;
}

// Holds for nodes whose text lies in the source; an ExtraText goes through name() instead.
const unsigned char* bytesOf(const Document& document, std::uint32_t node)
{
    return reinterpret_cast<const unsigned char*>(document.source.constData()) + document.nodes[node].value;
}
} // namespace

namespace JsonText
{
QString unescaped(const unsigned char* written, qsizetype length)
{
    QString text(unescapedLength(written, length), Qt::Uninitialized);
    unescape(written, length, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QString of(const Document& document, std::uint32_t node)
{
    const qsizetype length = document.nodes[node].head >> 4;
    switch (document.storage(node)) {
    case Storage::Text:
        return Utf8Text::toTextOfValid(QByteArrayView(bytesOf(document, node), length));
    case Storage::EscapedText:
    case Storage::WrittenText:
        return unescaped(bytesOf(document, node), length);
    case Storage::ExtraText:
        return document.name(node).toString();
    default:
        return QString();
    }
}

void into(const Document& document, std::uint32_t node, QString& text)
{
    const Storage storage = document.storage(node);
    const bool written = storage == Storage::EscapedText || storage == Storage::WrittenText;
    if (storage != Storage::Text && !written) {
        text = of(document, node);
        return;
    }
    const qsizetype length = document.nodes[node].head >> 4;
    const unsigned char* const bytes = bytesOf(document, node);
    // Room for one unit per byte is enough: ё takes two bytes and one unit, \n likewise, and the
    // cut at the end shortens the string to what was written.
    text.resize(length);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = written ? unescape(bytes, length, begin) : Utf8Text::decodeValid(bytes, length, begin);
    text.truncate(end - begin);
}
} // namespace JsonText
