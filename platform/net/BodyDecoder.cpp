/*
 * Turns response bytes into text in two stages. decode looks up the headers, inflates a gzip body
 * first, then picks a charset: the one Content-Type names, else the caller's fallback, else UTF-8.
 * UTF-8 bytes pass through unconverted, while other charsets go through iconv. A null QByteArray
 * means "not there" and an empty one means "there but blank", and decode relies on that
 * difference. Failures leave as TransportError through two small throwing helpers, and the zlib
 * and iconv handles are released by their owners on those paths too.
 */
#include "platform/net/BodyDecoder.h"

#include "platform/net/TransportError.h"

#include <iconv.h>
#include <zlib.h>

#include <cerrno>
#include <memory>
#include <type_traits>

namespace
{
bool isCharsetParameter(const QByteArray& parameter)
{
    // A prefix match, so a name such as "charset*" counts as well. charsetOf and withoutCharset
    // both ask here and so agree on which parameters are meant.
    return parameter.trimmed().toLower().startsWith("charset");
}

// Charset names are letters, digits and a few marks; anything else (iconv's "//" suffixes, blanks)
// is no name the system knows.
bool isPlausibleCharsetName(const QByteArray& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const char c : name) {
        // Plain ASCII ranges, so the answer does not depend on the process locale as isalnum
        // would.
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '_' && c != '.' && c != ':' && c != '+')
            return false;
    }
    return true;
}

bool isUtf8Name(const QByteArray& charset)
{
    const QByteArray lower = charset.toLower();
    return lower == "utf-8" || lower == "utf8";
}

[[noreturn]] void throwDecompressing()
{
    throw TransportError(TransportError::Code::DecompressingData, "Error decompressing data");
}

[[noreturn]] void throwInvalidEncoding()
{
    throw TransportError(TransportError::Code::InvalidEncodingName, "Invalid encoding name");
}

// zlib's state points back at its z_stream, so the stream stays where it was made, on the heap.
struct InflateEnd
{
    void operator()(z_stream* stream) const
    {
        // Frees zlib's internal state, which is reached through the struct, so it must come before
        // the delete.
        inflateEnd(stream);
        delete stream;
    }
};
using InflateStream = std::unique_ptr<z_stream, InflateEnd>;

// An inflater of gzip members; null when zlib cannot make one.
InflateStream openGunzip()
{
    // make_unique zeroes the struct; null zalloc and zfree tell zlib to use its default allocator.
    auto stream = std::make_unique<z_stream>();
    // Adding 16 to the window bits (16 + 15 = 31) makes zlib accept the gzip wrapper only, not a
    // zlib or raw deflate stream. On failure the plain unique_ptr deletes the struct without
    // inflateEnd, as there is no state to end.
    if (inflateInit2(stream.get(), 16 + MAX_WBITS) != Z_OK)
        return {};
    return InflateStream(stream.release());
}

struct IconvClose
{
    void operator()(std::remove_pointer_t<iconv_t>* handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

// A converter to UTF-8; null when the system knows no such charset.
IconvHandle openToUtf8(const QByteArray& from)
{
    const iconv_t handle = iconv_open("UTF-8", from.constData());
    // iconv_open reports failure as -1, not null; mapping it to an empty holder keeps iconv_close
    // from being run on it.
    return handle == reinterpret_cast<iconv_t>(-1) ? IconvHandle() : IconvHandle(handle);
}
} // namespace

QByteArray BodyDecoder::headerValue(const HttpHeaderList& headers, const QByteArray& name)
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QByteArray BodyDecoder::charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Starts at 1 because part 0 is the media type. For `text/html; charset="ISO-8859-1"` part 1
    // holds the parameter, and the value becomes ISO-8859-1 once the quotes are cut.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!isCharsetParameter(parts[i]))
            continue;
        const int equals = parts[i].indexOf('=');
        QByteArray value = equals < 0 ? QByteArray("") : parts[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        else if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
            value = value.mid(1, value.size() - 2).trimmed();
        // A parameter without a value must come back empty but not null: decode then takes it as
        // named and decodeCharset refuses it, instead of the fallback being used.
        return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

QByteArray BodyDecoder::withoutCharset(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The media type at index 0 is kept whatever it says. "text/html;charset=x;a=b" becomes
        // "text/html; a=b".
        if (i == 0 || !isCharsetParameter(parts[i]))
            kept.append(parts[i].trimmed());
    }
    return kept.join("; ");
}

bool BodyDecoder::isBinaryMediaType(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    static const char* const binaryPrefixes[] = {"image/", "audio/", "video/", "font/"};
    for (const char* prefix : binaryPrefixes) {
        if (type.startsWith(prefix))
            return true;
    }
    static const char* const binaryTypes[] = {
        "application/octet-stream",
        "application/pdf",
        "application/zip",
        "application/gzip",
        "application/x-gzip",
        "application/x-tar",
        "application/x-7z-compressed",
        "application/vnd.ms-excel",
        "application/msword",
    };
    for (const char* binary : binaryTypes) {
        if (type == binary)
            return true;
    }
    return false;
}

QByteArray BodyDecoder::gunzip(const QByteArray& body, qint64 maxBytes)
{
    if (body.isEmpty())
        return {};
    const InflateStream stream = openGunzip();
    if (stream == nullptr)
        throwDecompressing();
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream->avail_in = static_cast<uInt>(body.size());

    // A gzip body may hold several members one after the other; they make one text. Bytes after a
    // member that do not start another fail as any broken member does.
    QByteArray out;
    char chunk[16384];
    for (;;) {
        stream->next_out = reinterpret_cast<Bytef*>(chunk);
        stream->avail_out = sizeof chunk;
        const int result = inflate(stream.get(), Z_NO_FLUSH);
        // Z_BUF_ERROR, zlib's answer when it can make no progress, also lands here, so the loop
        // cannot spin without advancing.
        if (result != Z_OK && result != Z_STREAM_END)
            throwDecompressing();
        const auto produced = static_cast<qsizetype>(sizeof chunk - stream->avail_out);
        // A few megabytes of zeros inflate to gigabytes: inflated, a body has the bound of one sent.
        if (out.size() + produced > maxBytes)
            throwDecompressing();
        out.append(chunk, produced);
        if (result == Z_STREAM_END) {
            if (stream->avail_in == 0)
                return out;
            // The reset keeps next_in and avail_in, so the next round reads on right behind the
            // finished member and expects a new gzip header there.
            if (inflateReset(stream.get()) != Z_OK)
                throwDecompressing();
        } else if (stream->avail_in == 0 && stream->avail_out != 0) {
            // The input ended before the end of the member.
            throwDecompressing();
        }
    }
}

BodyText BodyDecoder::decodeCharset(const QByteArray& bytes, const QByteArray& charset)
{
    if (isUtf8Name(charset)) {
        // Kept as it came; only a leading byte order mark goes, as decoding drops it.
        const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
        return BodyText::fromUtf8(byteOrderMark ? bytes.sliced(3) : bytes);
    }
    if (!isPlausibleCharsetName(charset))
        throwInvalidEncoding();
    const IconvHandle converter = openToUtf8(charset);
    if (converter == nullptr)
        throwInvalidEncoding();

    QByteArray utf8;
    // Room for two bytes of UTF-8 per input byte, enough for a Latin-1 body; other charsets may
    // make the array grow.
    utf8.reserve(bytes.size() * 2);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char chunk[8192];
    while (inLeft > 0) {
        char* out = chunk;
        size_t outLeft = sizeof chunk;
        // iconv moves in and inLeft past what it converted, even when it fails. 20000 ASCII bytes
        // labelled ISO-8859-1 take three rounds, giving 8192, 8192 and 3616 bytes.
        const size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        utf8.append(chunk, static_cast<qsizetype>(sizeof chunk - outLeft));
        if (result != static_cast<size_t>(-1))
            continue;
        // Only the chunk was full; the next round starts with an empty one where the input
        // stopped.
        if (errno == E2BIG)
            continue;
        // An invalid or truncated sequence: one replacement character, then on with the next byte.
        utf8.append("\xEF\xBF\xBD");
        // EINVAL means the input ends inside a sequence, so the one replacement character stands
        // for the whole remainder.
        if (errno == EINVAL)
            break;
        ++in;
        --inLeft;
    }
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    // A call without input has iconv write out whatever a stateful charset still holds back;
    // without it the end of the text could be lost.
    iconv(converter.get(), nullptr, nullptr, &out, &outLeft);
    utf8.append(chunk, static_cast<qsizetype>(sizeof chunk - outLeft));
    return BodyText(QString::fromUtf8(utf8));
}

BodyText BodyDecoder::decode(const QByteArray& body, const HttpHeaderList& headers, const QString& fallbackCharset,
                             BinaryTypes binaryTypes)
{
    const QByteArray contentEncoding = headerValue(headers, "Content-Encoding").trimmed().toLower();
    const QByteArray bytes = contentEncoding == "gzip" || contentEncoding == "x-gzip" ? gunzip(body) : body;

    const QByteArray contentType = headerValue(headers, "Content-Type");
    const QByteArray charset = charsetOf(contentType);
    // A named charset wins over the media type, so "image/svg+xml; charset=utf-8" gives text even
    // under LeaveEmpty.
    if (!charset.isNull())
        return decodeCharset(bytes, charset);
    if (binaryTypes == BinaryTypes::LeaveEmpty && isBinaryMediaType(contentType))
        return {};
    return decodeCharset(bytes, fallbackCharset.isEmpty() ? QByteArray("utf-8") : fallbackCharset.toLatin1());
}
