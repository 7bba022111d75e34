#pragma once

#include <QByteArrayView>
#include <QString>

// UTF-8 bytes to text in a string of exactly the text's length. QString::fromUtf8 reserves one UTF-16
// unit per byte, twice the room a Cyrillic text needs, and keeps that room for the string's life; it
// also drops a leading byte order mark, as if the bytes were a whole file. For a text that is a piece
// of another (a JSON string, a memo's lines) a leading U+FEFF is a character and stays.
namespace Utf8Text
{
// The number of UTF-16 units of the text; -1 when the bytes are not UTF-8 as a decoder reads it
// without replacing anything: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence
// cut short.
qsizetype utf16Length(QByteArrayView bytes);
inline bool isValid(QByteArrayView bytes)
{
    return utf16Length(bytes) >= 0;
}

// The length of the UTF-8 sequence at p (RFC 3629: no overlong forms, no surrogates, at most
// U+10FFFF), or 0 when the bytes from p to end do not start with one.
inline int sequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    const auto continuation = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c == 0xE0)
        return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return continuation(1) && continuation(2) ? 3 : 0;
    if (c == 0xED)
        return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    if (c == 0xF0)
        return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    if (c == 0xF4)
        return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    return 0;
}

// The UTF-16 units that a byte of valid UTF-8 starts: none for a continuation byte, two for the lead
// byte of a four-byte sequence, one for any other.
inline int unitsStartedBy(unsigned char byte)
{
    return ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
}

// Writes the UTF-16 of the valid sequence at p, one unit or a surrogate pair, and returns the byte
// after it.
inline const unsigned char* decodeSequence(const unsigned char* p, char16_t*& out)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        *out++ = c;
        return p + 1;
    }
    if (c < 0xE0) {
        *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
        return p + 2;
    }
    if (c < 0xF0) {
        *out++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return p + 3;
    }
    const char32_t point = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    *out++ = QChar::highSurrogate(point);
    *out++ = QChar::lowSurrogate(point);
    return p + 4;
}

// Decodes valid bytes from `out` on; returns the end of what was written.
char16_t* decodeValid(const unsigned char* p, qsizetype size, char16_t* out);

// Any bytes; what is not UTF-8 becomes replacement characters, as QStringDecoder makes them.
QString toText(QByteArrayView bytes);
// Bytes known to be valid (isValid), which are not checked again.
QString toTextOfValid(QByteArrayView bytes);
} // namespace Utf8Text
