#include "platform/table/XlsxSheetWriter.h"

#include "platform/table/XlsxSheetReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace
{
const char ContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char PackageRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char WorkbookRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Two cell formats: 0 plain, 1 bold.
const char Styles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

const QString MainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// XML 1.0 allows no control characters but tab and line breaks; they are dropped.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            safe += c;
    }
    return safe;
}

QByteArray workbookPart(const QString& sheetName)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(MainNamespace);
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                       QStringLiteral("r"));
    xml.writeStartElement(MainNamespace, QStringLiteral("workbook"));
    xml.writeStartElement(MainNamespace, QStringLiteral("sheets"));
    xml.writeStartElement(MainNamespace, QStringLiteral("sheet"));
    // Excel allows 31 characters and none of : \ / ? * [ ].
    QString name = xmlSafe(sheetName).left(31);
    for (QChar bad : QStringLiteral(":\\/?*[]"))
        name.replace(bad, QLatin1Char('_'));
    xml.writeAttribute(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Sheet1") : name);
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                       QStringLiteral("id"), QStringLiteral("rId1"));
    xml.writeEndDocument();
    return bytes;
}

QByteArray sheetPart(const QList<QStringList>& rows, const QList<int>& boldRows, const QList<int>& columnWidths)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(MainNamespace);
    xml.writeStartElement(MainNamespace, QStringLiteral("worksheet"));
    if (!columnWidths.isEmpty()) {
        xml.writeStartElement(MainNamespace, QStringLiteral("cols"));
        for (int column = 0; column < columnWidths.size(); ++column) {
            xml.writeStartElement(MainNamespace, QStringLiteral("col"));
            xml.writeAttribute(QStringLiteral("min"), QString::number(column + 1));
            xml.writeAttribute(QStringLiteral("max"), QString::number(column + 1));
            xml.writeAttribute(QStringLiteral("width"), QString::number(columnWidths[column]));
            xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeStartElement(MainNamespace, QStringLiteral("sheetData"));
    for (int row = 0; row < rows.size(); ++row) {
        xml.writeStartElement(MainNamespace, QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
        const bool bold = boldRows.contains(row);
        for (int column = 0; column < rows[row].size(); ++column) {
            xml.writeStartElement(MainNamespace, QStringLiteral("c"));
            xml.writeAttribute(QStringLiteral("r"), XlsxCell::reference(row + 1, column + 1));
            xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            if (bold)
                xml.writeAttribute(QStringLiteral("s"), QStringLiteral("1"));
            xml.writeStartElement(MainNamespace, QStringLiteral("is"));
            xml.writeStartElement(MainNamespace, QStringLiteral("t"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(xmlSafe(rows[row][column]));
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

void addPart(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the workbook package");
    file.close();
    if (file.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
}
} // namespace

namespace XlsxSheetWriter
{
QByteArray workbook(const QString& sheetName, const QList<QStringList>& rows, const QList<int>& boldRows,
                    const QList<int>& columnWidths)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot make the workbook package");
    addPart(zip, QStringLiteral("[Content_Types].xml"), ContentTypes);
    addPart(zip, QStringLiteral("_rels/.rels"), PackageRelations);
    addPart(zip, QStringLiteral("xl/workbook.xml"), workbookPart(sheetName));
    addPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRelations);
    addPart(zip, QStringLiteral("xl/styles.xml"), Styles);
    addPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart(rows, boldRows, columnWidths));
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
    return bytes;
}
} // namespace XlsxSheetWriter
