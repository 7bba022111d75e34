#include "platform/BodyText.h"

#include "platform/LargeBuffers.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace
{
// Three or four bytes at a time the lead byte bounds the second, so that overlong forms, surrogates
// and code points above U+10FFFF are refused where they start.
bool validSequence(const unsigned char* p, qsizetype left, qsizetype& length)
{
    const unsigned char lead = p[0];
    const auto continuation = [&](qsizetype i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        return continuation(1);
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (left < 2)
            return false;
        const unsigned char second = p[1];
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return second >= low && second <= high && continuation(2);
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (left < 2)
            return false;
        const unsigned char second = p[1];
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return second >= low && second <= high && continuation(2) && continuation(3);
    }
    return false;
}
} // namespace

BodyText::BodyText(QString text)
    : m_text(std::move(text))
{
}

BodyText BodyText::fromValidUtf8(QByteArray bytes)
{
    BodyText body;
    body.m_utf8 = std::move(bytes);
    body.m_isUtf8 = true;
    return body;
}

QString BodyText::text() const
{
    if (!m_isUtf8)
        return m_text;
    // The leading byte order mark went when the body was taken; a second one is part of the text.
    using Flag = QStringDecoder::Flag;
    QStringDecoder decoder(QStringDecoder::Utf8, Flag::Stateless | Flag::ConvertInitialBom);
    QString text(decoder.requiredSpace(m_utf8.size()), Qt::Uninitialized);
    LargeBuffers::preferHugePages(text.constData(), static_cast<std::size_t>(text.size()) * 2);
    const QChar* end = decoder.appendToBuffer(text.data(), m_utf8);
    text.truncate(end - text.constData());
    return text;
}

std::optional<JsonValue> BodyText::parseJsonStrict() const
{
    return m_isUtf8 ? Json::parseStrictUtf8(m_utf8) : Json::parseStrict(m_text);
}

bool BodyText::isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Most of an answer is ASCII: eight bytes at a time while none has its high bit set.
        while (i + 8 <= size) {
            std::uint64_t eight;
            std::memcpy(&eight, p + i, 8);
            if (eight & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        if (!validSequence(p + i, size - i, length))
            return false;
        i += length;
    }
    return true;
}
