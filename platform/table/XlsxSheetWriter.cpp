/*
 * Builds a one-sheet XLSX package in memory from a Sheet. workbook() first writes the worksheet
 * XML, which gathers the cell formats in a Styles object, and then zips it with the fixed
 * relationship parts, the document properties, the workbook part and the styles. Texts go inline
 * into their cells, so there is no shared strings part. The part names, relationship ids and
 * content types are spread over constants and functions here and must agree, or a reader won't
 * find the parts.
 */
#include "platform/table/XlsxSheetWriter.h"

#include "platform/table/XlsxSheetReader.h"
#include "platform/table/XlsxWriterParts.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <cmath>
#include <stdexcept>

namespace
{
const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// The namespace of the r:id attribute by which the workbook names its sheet's relationship.
const QString RelationNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Gives the content type of each part by its name in the package. The two defaults go by file
// extension, and the overrides name the parts that need a more exact type than plain XML. A part
// added in workbook() needs its entry here too.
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
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

// The relationships of the package itself, where a reader starts: they lead to the workbook and
// the two property parts. Targets are relative to the package root.
const char PackageRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/></Relationships>";

// The workbook's relationships, with targets relative to "xl/". The id rId1 is the one
// workbookPart() writes on its sheet element, so the two must change together.
const char WorkbookRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

using XlsxSheetWriter::Cell;
using XlsxSheetWriter::Range;
using XlsxSheetWriter::Sheet;

// Excel allows 31 characters and none of : \ / ? * [ ].
QString sheetName(const Sheet& sheet)
{
    // The cut comes before the replacement, which swaps one character for one and so can't
    // lengthen the name again: "Q1/Q2" becomes "Q1_Q2".
    QString name = XlsxWriterParts::xmlSafe(sheet.name).left(31);
    for (QChar bad : QStringLiteral(":\\/?*[]"))
        name.replace(bad, QLatin1Char('_'));
    // A sheet must have a name, so an empty one gets a default.
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// "A2:D40", or with dollars "$A$2:$D$40".
QString rangeText(const Range& range, bool absolute)
{
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    const auto corner = [&dollar](int row, int column) {
        // In row 1 the reference ends in a single digit, so dropping one character leaves the
        // column's letters: column 28 gives "AB1", then "AB". With row 40 and dollars the corner
        // is "$AB$40".
        return dollar + XlsxCell::reference(1, column).chopped(1) + dollar + QString::number(row);
    };
    return corner(range.firstRow, range.firstColumn) + QLatin1Char(':') + corner(range.lastRow, range.lastColumn);
}

QByteArray workbookPart(const Sheet& sheet)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // Both namespaces are declared before the root element is started, so they stand on it and the
    // elements below need no declarations of their own.
    xml.writeDefaultNamespace(MainNs);
    xml.writeNamespace(RelationNs, QStringLiteral("r"));
    xml.writeStartElement(MainNs, QStringLiteral("workbook"));
    xml.writeStartElement(MainNs, QStringLiteral("sheets"));
    xml.writeStartElement(MainNs, QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("name"), sheetName(sheet));
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    xml.writeAttribute(RelationNs, QStringLiteral("id"), QStringLiteral("rId1"));
    xml.writeEndElement();
    xml.writeEndElement();
    // Rows count from 1, so a first row of 0 stands for a sheet without a filter. sheetPart()
    // makes the same test; the two places must describe the same range.
    if (sheet.autoFilter.firstRow > 0) {
        // Excel keeps the range of a sheet's filter under this name.
        xml.writeStartElement(MainNs, QStringLiteral("definedNames"));
        xml.writeStartElement(MainNs, QStringLiteral("definedName"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm._FilterDatabase"));
        // This is the sheet's position counted from 0, unlike the sheetId above, which is 1 for
        // the same sheet.
        xml.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
        // Inside a quoted sheet name an apostrophe is doubled: a sheet named Year's gives
        // 'Year''s'!$A$2:$D$40. The name comes from sheetName(), so that it matches the one on the
        // sheet element.
        const QString quoted = sheetName(sheet).replace(QLatin1Char('\''), QStringLiteral("''"));
        // Both arguments are filled in by one call, so a "%2" within the sheet's name isn't taken
        // for the second placeholder.
        xml.writeCharacters(QStringLiteral("'%1'!%2").arg(quoted, rangeText(sheet.autoFilter, true)));
    }
    // Ending the document also closes the elements still open, here the root and, with a filter,
    // the defined name and its list.
    xml.writeEndDocument();
    return bytes;
}

void writeView(QXmlStreamWriter& xml, int frozenRows)
{
    xml.writeStartElement(MainNs, QStringLiteral("sheetViews"));
    xml.writeStartElement(MainNs, QStringLiteral("sheetView"));
    xml.writeAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    if (frozenRows > 0) {
        // The first row below the frozen ones: with one frozen row the lower pane starts at A2.
        const QString topLeft = QStringLiteral("A") + QString::number(frozenRows + 1);
        // Attributes written after an empty element belong to it until the next element starts, so
        // each group below must stay right behind its element.
        xml.writeEmptyElement(MainNs, QStringLiteral("pane"));
        xml.writeAttribute(QStringLiteral("ySplit"), QString::number(frozenRows));
        xml.writeAttribute(QStringLiteral("topLeftCell"), topLeft);
        xml.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
        xml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        // The selection is put into the lower pane, which is the active one, at its first cell.
        xml.writeEmptyElement(MainNs, QStringLiteral("selection"));
        xml.writeAttribute(QStringLiteral("pane"), QStringLiteral("bottomLeft"));
        xml.writeAttribute(QStringLiteral("activeCell"), topLeft);
        xml.writeAttribute(QStringLiteral("sqref"), topLeft);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeColumns(QXmlStreamWriter& xml, const QList<int>& widths)
{
    // The format wants at least one column inside the list, so without widths the list itself is
    // left out.
    if (widths.isEmpty())
        return;
    xml.writeStartElement(MainNs, QStringLiteral("cols"));
    for (int column = 0; column < widths.size(); ++column) {
        xml.writeEmptyElement(MainNs, QStringLiteral("col"));
        // An entry covers a range of columns counted from 1; here each covers just one, so index 0
        // gives min and max 1.
        xml.writeAttribute(QStringLiteral("min"), QString::number(column + 1));
        xml.writeAttribute(QStringLiteral("max"), QString::number(column + 1));
        xml.writeAttribute(QStringLiteral("width"), QString::number(widths[column]));
        xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
    }
    xml.writeEndElement();
}

// A cell but a blank one; a blank one gets no element.
void writeCell(QXmlStreamWriter& xml, const QString& reference, const Cell& cell, XlsxWriterParts::Styles& styles)
{
    // Leaving a blank cell out doesn't shift its neighbours, as each written cell carries its own
    // reference. It also returns before asking for a style.
    if (cell.kind == Cell::Kind::Blank)
        return;
    // A text cell's number format is ignored; its style depends on the bold flag alone.
    const int style = styles.index(cell.bold, cell.kind == Cell::Kind::Text ? QString() : cell.format);
    xml.writeStartElement(MainNs, QStringLiteral("c"));
    xml.writeAttribute(QStringLiteral("r"), reference);
    // The attributes have to be written before the first child element, which closes the start
    // tag.
    if (cell.kind == Cell::Kind::Text)
        xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
    // Style 0 is what a cell without the attribute has, so it needn't be written.
    if (style != 0)
        xml.writeAttribute(QStringLiteral("s"), QString::number(style));
    if (cell.kind == Cell::Kind::Text) {
        xml.writeStartElement(MainNs, QStringLiteral("is"));
        xml.writeStartElement(MainNs, QStringLiteral("t"));
        // Without this, spaces at the start or end of the text may be dropped when the workbook is
        // read.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(XlsxWriterParts::xmlSafe(cell.text));
        xml.writeEndElement();
        xml.writeEndElement();
    } else {
        // Days count from 30.12.1899, as in every spreadsheet.
        const double value =
            cell.kind == Cell::Kind::Number ? cell.number : double(QDate(1899, 12, 30).daysTo(cell.date));
        // 1 March 1900 is day 61. Whole values go through qint64 because the general format could
        // give an exponent, such as 1e+06 for a million. Other values get the fewest digits that
        // read back as the same double, so 0.1 stays "0.1".
        const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
        xml.writeTextElement(MainNs, QStringLiteral("v"),
                             whole ? QString::number(qint64(value))
                                   : QString::number(value, 'g', QLocale::FloatingPointShortest));
    }
    xml.writeEndElement();
}

QByteArray sheetPart(const Sheet& sheet, XlsxWriterParts::Styles& styles)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(MainNs);
    xml.writeStartElement(MainNs, QStringLiteral("worksheet"));
    // The format fixes the order of a worksheet's children: views, columns, cell data, then the
    // filter. Moving one of these steps makes a file that spreadsheets may refuse.
    writeView(xml, sheet.frozenRows);
    writeColumns(xml, sheet.columnWidths);
    xml.writeStartElement(MainNs, QStringLiteral("sheetData"));
    for (int row = 0; row < sheet.rows.size(); ++row) {
        xml.writeStartElement(MainNs, QStringLiteral("row"));
        // Rows and columns are counted from 0 in the lists and from 1 in the sheet. An empty row
        // still gets its element.
        xml.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
        for (int column = 0; column < sheet.rows[row].size(); ++column)
            writeCell(xml, XlsxCell::reference(row + 1, column + 1), sheet.rows[row][column], styles);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (sheet.autoFilter.firstRow > 0) {
        xml.writeEmptyElement(MainNs, QStringLiteral("autoFilter"));
        xml.writeAttribute(QStringLiteral("ref"), rangeText(sheet.autoFilter, false));
    }
    xml.writeEndDocument();
    return bytes;
}

void addPart(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    // A short write counts as a failure, just like an entry that can't be opened.
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the workbook package");
    // Closing flushes the remaining compressed data and finishes the entry, so errors can still
    // arise here and are asked for afterwards. The entry must also be closed before the next can
    // be opened in the same package.
    file.close();
    if (file.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
}
} // namespace

namespace XlsxSheetWriter
{
Cell Cell::textCell(const QString& text, bool bold)
{
    // The factories set the fields their kind uses and leave the others at their defaults;
    // writeCell() picks the fields by kind.
    Cell cell;
    cell.kind = Kind::Text;
    cell.text = text;
    cell.bold = bold;
    return cell;
}

Cell Cell::numberCell(double number, const QString& format)
{
    Cell cell;
    cell.kind = Kind::Number;
    cell.number = number;
    cell.format = format;
    return cell;
}

Cell Cell::dateCell(const QDate& date, const QString& format)
{
    Cell cell;
    cell.kind = Kind::Date;
    cell.date = date;
    cell.format = format;
    return cell;
}

QByteArray workbook(const Sheet& sheet)
{
    XlsxWriterParts::Styles styles;
    // The sheet has to be written before styles.part() is called, because the styles are gathered
    // while its cells are written. Called earlier, that part would lack the formats the cells
    // refer to by index.
    const QByteArray sheetXml = sheetPart(sheet, styles);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot make the workbook package");
    // The content types customarily come first in the package.
    addPart(zip, QStringLiteral("[Content_Types].xml"), ContentTypes);
    addPart(zip, QStringLiteral("_rels/.rels"), PackageRelations);
    addPart(zip, QStringLiteral("docProps/core.xml"),
            XlsxWriterParts::corePart(sheet.title, sheet.creator, sheet.created));
    addPart(zip, QStringLiteral("docProps/app.xml"), XlsxWriterParts::appPart(sheet.creator));
    addPart(zip, QStringLiteral("xl/workbook.xml"), workbookPart(sheet));
    addPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRelations);
    addPart(zip, QStringLiteral("xl/styles.xml"), styles.part());
    addPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    // Closing writes the zip's central directory, without which the package can't be read. The
    // bytes are complete only after this, and its failure shows in the error code checked next.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
    return bytes;
}
} // namespace XlsxSheetWriter
