#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace Utf8Text
{
// QString::fromUtf8 drops a leading byte order mark, as if the bytes were a whole file. For a text
// that is a piece of another (a JSON string, a memo's lines) a leading U+FEFF is a character and
// stays.
inline QString toText(QByteArrayView bytes)
{
    if (!bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        return QString::fromUtf8(bytes);
    using Flag = QStringDecoder::Flag;
    QStringDecoder decoder(QStringDecoder::Utf8, Flag::Stateless | Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
} // namespace Utf8Text
