/*
 * Unpacks single parts of a zip package into memory and steps through their XML, turning each
 * fault it detects into an exception through fail(). Package keeps the bytes, the buffer over them
 * and the open archive together, and part() passes that archive to readPart().
 */
#include "platform/table/ZipXml.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <stdexcept>

namespace ZipXml
{
void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QByteArray readPart(QuaZip& zip, const QString& name)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open part ") + name);
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            fail(QStringLiteral("cannot read part ") + name);
        if (got == 0)
            break;
        // Checked against the bytes really unpacked and before they are appended, so the result
        // never grows past the limit.
        if (bytes.size() + got > MaxPartBytes)
            fail(QStringLiteral("part too large: ") + name);
        bytes.append(chunk, got);
    }
    // The checksum is compared on closing, and only when the part was read to its end, so the
    // error must be asked for after close().
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("damaged part ") + name);
    if (bytes.isEmpty())
        bytes = QByteArray("", 0); // present but empty: not null
    return bytes;
}

QXmlStreamReader::TokenType nextToken(QXmlStreamReader& xml)
{
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::DTD)
        fail(QStringLiteral("document type declaration in a part"));
    if (token == QXmlStreamReader::Invalid)
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return token;
}

bool nextStart(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        if (nextToken(xml) == QXmlStreamReader::StartElement)
            return true;
    }
    // Reached with an error only when the reader had already failed before this call, since
    // nextToken() throws on a new one.
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return false;
}

// The buffer points at m_bytes and the archive at the buffer, so the members' declaration order
// matters: they are built in it and destroyed in reverse.
Package::Package(const QByteArray& bytes)
    : m_bytes(bytes)
    , m_buffer(&m_bytes)
    , m_zip(std::make_unique<QuaZip>(&m_buffer))
{
    if (!m_zip->open(QuaZip::mdUnzip))
        fail(QStringLiteral("not a zip package"));
}

// Defined here, where QuaZip is a complete type, as unique_ptr needs to delete it.
Package::~Package() = default;

QByteArray Package::part(const QString& name)
{
    return readPart(*m_zip, name);
}
} // namespace ZipXml
