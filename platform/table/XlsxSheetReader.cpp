#include "platform/table/XlsxSheetReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <stdexcept>

namespace
{
[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// The part's bytes, or null when the package has no such part.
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
        if (bytes.size() + got > XlsxSheetReader::MaxPartBytes)
            fail(QStringLiteral("part too large: ") + name);
        bytes.append(chunk, got);
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("damaged part ") + name);
    if (bytes.isEmpty())
        bytes = QByteArray("", 0); // present but empty: not null
    return bytes;
}

// Reads to the next start element; a document type declaration, which could declare entities, or
// any fault ends the reading with an error.
bool nextStart(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declaration in a part"));
        if (token == QXmlStreamReader::StartElement)
            return true;
    }
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return false;
}

// The text of the element that starts here, of its descendants named `t` alone (rich text runs);
// phonetic runs (rPh) are left out. Leaves the reader at the element's end.
QString textOf(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declaration in a part"));
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            else if (xml.name() == u"t" && !phonetic) {
                // Reading the text consumes the element's end.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return text;
}

QStringList sharedStrings(const QByteArray& part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (nextStart(xml)) {
        if (xml.name() == u"si")
            strings.append(textOf(xml));
    }
    return strings;
}

// Path inside the package of a relationship target given relative to "xl/" or from the root.
QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

struct WorkbookParts
{
    QString firstSheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
};

WorkbookParts workbookParts(QuaZip& zip)
{
    WorkbookParts parts;
    QString firstSheetId;
    const QByteArray workbook = readPart(zip, QStringLiteral("xl/workbook.xml"));
    if (workbook.isNull())
        fail(QStringLiteral("no workbook part"));
    QXmlStreamReader xml(workbook);
    while (nextStart(xml)) {
        if (xml.name() == u"sheet") {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id")
                    firstSheetId = attribute.value().toString();
            }
            break;
        }
    }
    const QByteArray relations = readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (relations.isNull())
        return parts;
    QXmlStreamReader rels(relations);
    while (nextStart(rels)) {
        if (rels.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = rels.attributes();
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        if (!firstSheetId.isEmpty() && attributes.value(QStringLiteral("Id")) == firstSheetId)
            parts.firstSheet = partPath(target);
        else if (attributes.value(QStringLiteral("Type")).endsWith(u"/sharedStrings"))
            parts.sharedStrings = partPath(target);
    }
    return parts;
}

// "B7" to row 7, column 2; false when it is no cell reference.
bool parseReference(QStringView reference, int& row, int& column)
{
    int c = 0;
    qsizetype i = 0;
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z' && c < 100000)
        c = c * 26 + (reference[i++].unicode() - u'A' + 1);
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r <= 0)
        return false;
    row = r;
    column = c;
    return true;
}

// A number as a spreadsheet shows it in a general cell: whole numbers without a fraction or exponent.
QString numberText(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return value;
}

std::vector<XlsxCell> sheetCells(const QByteArray& part, const QStringList& strings)
{
    std::vector<XlsxCell> cells;
    QXmlStreamReader xml(part);
    int row = 0;
    int column = 0;
    while (nextStart(xml)) {
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            row = ok && r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        int cellRow = row;
        int cellColumn = column + 1;
        parseReference(attributes.value(QStringLiteral("r")), cellRow, cellColumn);
        column = cellColumn;
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = textOf(xml);
                hasValue = true;
            }
        }
        if (xml.hasError())
            fail(QStringLiteral("malformed XML: ") + xml.errorString());
        if (!hasValue)
            continue;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= strings.size())
                fail(QStringLiteral("shared string out of range"));
            value = strings.at(index);
        } else if (type.isEmpty() || type == u"n") {
            value = numberText(value);
        }
        cells.push_back({cellRow, cellColumn, value});
    }
    return cells;
}
} // namespace

QString XlsxCell::reference(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace XlsxSheetReader
{
std::vector<XlsxCell> readFirstSheet(const QByteArray& workbook)
{
    QByteArray bytes = workbook;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        fail(QStringLiteral("not a zip package"));
    const WorkbookParts parts = workbookParts(zip);
    const QByteArray sheet = readPart(zip, parts.firstSheet);
    if (sheet.isNull())
        fail(QStringLiteral("no worksheet part"));
    const QByteArray shared = readPart(zip, parts.sharedStrings);
    const QStringList strings = shared.isNull() ? QStringList() : sharedStrings(shared);
    return sheetCells(sheet, strings);
}
} // namespace XlsxSheetReader
