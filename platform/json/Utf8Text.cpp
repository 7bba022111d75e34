#include "platform/json/Utf8Text.h"

#include "platform/memory/LargeBuffers.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace
{
bool eightAscii(const unsigned char* p)
{
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    return (eight & 0x8080808080808080ULL) == 0;
}

// The UTF-16 length of valid UTF-8.
qsizetype utf16LengthOfValid(const unsigned char* p, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i)
        units += Utf8Text::unitsStartedBy(p[i]);
    return units;
}

QString textOfValid(const unsigned char* p, qsizetype size, qsizetype units)
{
    if (units == 0) // null for null bytes, as QString::fromUtf8 makes it
        return p == nullptr ? QString() : QString(QLatin1StringView(""));
    QString text(units, Qt::Uninitialized);
    LargeBuffers::preferHugePages(text.constData(), static_cast<std::size_t>(units) * 2);
    Utf8Text::decodeValid(p, size, reinterpret_cast<char16_t*>(text.data()));
    return text;
}
} // namespace

namespace Utf8Text
{
char16_t* decodeValid(const unsigned char* p, qsizetype size, char16_t* out)
{
    const unsigned char* const end = p + size;
    while (p < end)
        p = decodeSequence(p, out);
    return out;
}

qsizetype utf16Length(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype units = 0;
    qsizetype i = 0;
    while (i < size) {
        // Most texts are mostly ASCII: eight bytes at a time while none has its high bit set.
        while (i + 8 <= size && eightAscii(p + i)) {
            i += 8;
            units += 8;
        }
        if (i >= size)
            break;
        const int length = sequenceLength(p + i, p + size);
        if (length == 0)
            return -1;
        i += length;
        units += length == 4 ? 2 : 1;
    }
    return units;
}

QString toText(QByteArrayView bytes)
{
    const qsizetype units = utf16Length(bytes);
    if (units >= 0)
        return textOfValid(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), units);
    // Stateless: the bytes of a sequence cut off at the end become replacement characters, as invalid
    // bytes do, instead of being kept back for a call that never comes.
    using Flag = QStringDecoder::Flag;
    QStringDecoder decoder(QStringDecoder::Utf8, Flag::Stateless | Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString toTextOfValid(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return textOfValid(p, bytes.size(), utf16LengthOfValid(p, bytes.size()));
}
} // namespace Utf8Text
