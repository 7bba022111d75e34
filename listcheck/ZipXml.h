#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

class QuaZip;

// What the workbook readers share: parts of a zip package and careful XML reading. Every fault throws
// std::runtime_error; the list reader turns it into words for the user.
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
} // namespace ZipXml
