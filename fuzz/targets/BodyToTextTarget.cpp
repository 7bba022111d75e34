#include "fuzz/targets/FuzzTargets.h"

#include "platform/json/Utf8Text.h"
#include "platform/net/BodyDecoder.h"

#include "tests/support/Gzip.h"

#include <QStringDecoder>

#include <stdexcept>

namespace
{
enum Flags : std::uint8_t
{
    LabelledGzip = 1, // Content-Encoding: gzip
    GzipTheBody = 2,  // the body is compressed first, so that the decoder gets past the inflating
    LeaveBinaryEmpty = 4,
};

} // namespace

namespace FuzzTargets
{
void bodyToText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const std::uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const qsizetype lineEnd = rest.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? rest : rest.left(lineEnd);
    const QByteArray body = lineEnd < 0 ? QByteArray() : rest.mid(lineEnd + 1);

    HttpHeaderList headers;
    headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    if (flags & LabelledGzip)
        headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));

    // The header helpers on their own.
    const QByteArray charset = BodyDecoder::charsetOf(contentType);
    const QByteArray withoutCharset = BodyDecoder::withoutCharset(contentType);
    FUZZ_CHECK(BodyDecoder::charsetOf(withoutCharset).isNull());
    BodyDecoder::isBinaryMediaType(contentType);
    FUZZ_CHECK(BodyDecoder::headerValue(headers, "content-type") == contentType);

    // A UTF-8 body kept as its bytes reads as the decoder would have made it, invalid bytes and all.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodedText = decoder.decode(body);
    FUZZ_CHECK(Utf8Text::isValid(body) == !decoder.hasError());
    FUZZ_CHECK(BodyDecoder::decodeCharset(body, "utf-8").text() == decodedText);

    const QByteArray sent = (flags & GzipTheBody) ? gzipped(body, Z_BEST_SPEED) : body;
    const auto mode =
        (flags & LeaveBinaryEmpty) ? BodyDecoder::BinaryTypes::LeaveEmpty : BodyDecoder::BinaryTypes::DecodeAnyway;
    try {
        const BodyText decoded = BodyDecoder::decode(sent, headers, QStringLiteral("utf-8"), mode);
        const QString text = decoded.text();
        FUZZ_CHECK(decoded.isEmpty() == text.isEmpty());
        // UTF-8 decoding replaces what it cannot read; it never loses a whole body, unless the body is
        // a byte order mark alone, which decoding drops.
        const bool labelledGzip = flags & LabelledGzip;
        const QByteArray plain = labelledGzip ? body : sent;
        if (charset.isNull() && mode == BodyDecoder::BinaryTypes::DecodeAnyway
            && (!labelledGzip || (flags & GzipTheBody)))
            FUZZ_CHECK((plain.isEmpty() || plain == "\xEF\xBB\xBF") == text.isEmpty());
    } catch (const std::runtime_error&) {
        // "Invalid encoding name" or "Error decompressing data": both reach the user as a message.
    }
}
} // namespace FuzzTargets
