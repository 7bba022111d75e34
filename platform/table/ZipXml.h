#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class QuaZip;

// What the workbook readers share: parts of a zip package and careful XML reading. Every fault throws
// std::runtime_error; the callers turn it into words for the user.
namespace ZipXml
{
// The largest part that is unpacked; a larger one counts as a broken package.
constexpr qint64 MaxPartBytes = qint64(128) << 20;

[[noreturn]] void fail(const QString& what);

// The part's bytes, or null when the package has no such part.
QByteArray readPart(QuaZip& zip, const QString& name);

// Reads to the next start element. A document type declaration, which could declare entities, or
// malformed XML throws.
bool nextStart(QXmlStreamReader& xml);

// Reads the next token as nextStart() does, throwing on a declaration or a fault.
QXmlStreamReader::TokenType nextToken(QXmlStreamReader& xml);

// A zip package held in memory and opened for reading; "not a zip package" when it is none.
class Package
{
public:
    explicit Package(const QByteArray& bytes);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The part's bytes, or null when the package has no such part.
    QByteArray part(const QString& name);

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QuaZip> m_zip;
};
} // namespace ZipXml
