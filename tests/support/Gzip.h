#pragma once

#include <QByteArray>

#include <zlib.h>

// So many copies of the block one after the other, in gzip form, as a server sends a body with
// "Content-Encoding: gzip". The copies are compressed as they go, so a body that inflates past any
// bound never sits in memory whole. Empty if zlib fails.
inline QByteArray gzippedRepeats(const QByteArray& block, qint64 times, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    char chunk[65536];
    int result = Z_OK;
    for (qint64 copy = 0; copy < qMax<qint64>(times, 1) && result != Z_STREAM_ERROR; ++copy) {
        const bool last = copy + 1 >= times;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        stream.avail_in = times > 0 ? static_cast<uInt>(block.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0 && result != Z_STREAM_ERROR);
    }
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The data in gzip form; empty if zlib fails.
inline QByteArray gzipped(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION)
{
    return gzippedRepeats(data, 1, level);
}
