/*
 * Builds an XLSX workbook in memory as a zip of XML parts. Parts that do not depend on the table
 * are constant strings; the others are produced by QXmlStreamWriter, and xlsxBytes() packs them
 * all. The parts refer to one another by path, relationship id and style index, so a change in one
 * usually needs a matching change in another. The sheet puts the stamp in row 1, the headers in
 * row 2 and the data from row 3, and the frozen pane and both filter ranges rely on that layout.
 * Failures are thrown as std::runtime_error.
 */
#include "listcheck/ListExport.h"

#include "identity/ProgramIdentity.h"
#include "platform/table/XlsxSheetReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <stdexcept>

namespace
{
// Used as the tab's name and, in apostrophes, inside the filter range. The apostrophes are needed
// because of the space; an apostrophe within the name would have to be doubled there. Excel limits
// a sheet name to 31 characters.
const QString SheetName = QStringLiteral("Проверка списка");
const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Namespace of the r:id attribute that ties the sheet entry in the workbook to its relationship.
const QString RelationNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Declares the type of each part by its absolute path in the package. A new part in xlsxBytes()
// needs an Override here unless the type for its extension fits, as it does for the .rels parts.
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

// The entry point of the package: a reader finds the workbook and the document properties from
// here. Targets are relative to the package root.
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

// Targets are relative to the folder xl/, so worksheets/sheet1.xml means xl/worksheets/sheet1.xml.
// The id rId1 must equal the r:id that workbookPart() writes for the sheet.
const char WorkbookRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Cell formats: 0 plain, 1 bold, 2 a whole number ("0"), 3 a date ("DD.MM.YYYY", which Russian Excel
// and LibreOffice show as ДД.ММ.ГГГГ).
enum Style
{
    // The values are written as the s attribute of a cell and count the xf entries of cellXfs in
    // Styles. Reordering either list without the other gives cells the wrong format.
    Plain,
    Bold,
    WholeNumber,
    Day
};

// Format 1 is the built-in "0"; ids of custom formats start at 164, used here for the date. The
// first two fills are kept as none and gray125 because Excel reserves those places. The count
// attributes must follow when an entry is added.
const char Styles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// XML 1.0 allows no control characters but tab and line breaks; they are dropped.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        // Tests UTF-16 units one by one; surrogate halves lie above the space and pass, so
        // characters outside the basic plane stay whole. A text "A", U+0001, "B" comes out as
        // "AB".
        if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            safe += c;
    }
    return safe;
}

ListExport::ColumnKind kindOf(const ListExport::Table& table, int column)
{
    // The list of kinds may be shorter than the columns, or empty; columns past its end are
    // treated as text.
    return column < table.kinds.size() ? table.kinds[column] : ListExport::ColumnKind::Text;
}

// Digits alone, few enough that a spreadsheet keeps every one, and no leading zero that a number loses.
bool isWholeNumber(const QString& text)
{
    // Spreadsheets hold numbers as doubles with 15 significant digits, and that length also fits
    // the qint64 conversion in writeCell(). "0" and "120" pass; "007", "-5" and "1.5" do not and
    // stay text.
    return !text.isEmpty() && text.size() <= 15 && (text.size() == 1 || text[0] != u'0')
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The spreadsheet's serial day (days since 30.12.1899), or 0 for a text that is no date.
qint64 serialDay(const QString& text)
{
    // Both the dotted and the ISO form are tried, so 01.01.2024 and 2024-01-01 both give 45292.
    QDate day = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // This base day makes the numbers agree with Excel from 01.03.1900 on, because Excel counts a
    // 29.02.1900 that never existed. A date before the base gives a negative number, which
    // writeCell() treats like 0 and writes as text.
    return day.isValid() ? QDate(1899, 12, 30).daysTo(day) : 0;
}

// Wide enough for the header and the longest value, within reason.
QList<int> columnWidths(const ListExport::Table& table)
{
    QList<int> widths;
    for (int column = 0; column < table.headers.size(); ++column) {
        qsizetype longest = table.headers[column].size() + 4; // room for the filter's button
        // value() gives an empty string for a row shorter than the headers, where an index would
        // be out of range.
        for (const QStringList& row : table.rows)
            longest = std::max(longest, row.value(column).size());
        // A spreadsheet shows #### for a date that does not fit its column, so date columns get a
        // minimum of their own.
        if (kindOf(table, column) == ListExport::ColumnKind::Date)
            longest = std::max<qsizetype>(longest, 12);
        // Widths are in characters. A header of 10 letters over short values gives 10 + 4 + 2 =
        // 16; a value of 200 letters is held to 60.
        widths << int(std::clamp<qsizetype>(longest + 2, 8, 60));
    }
    return widths;
}

void writeText(QXmlStreamWriter& xml, const QString& reference, const QString& text, Style style)
{
    xml.writeStartElement(MainNs, QStringLiteral("c"));
    xml.writeAttribute(QStringLiteral("r"), reference);
    // An inline string keeps the text in the cell itself, so the package needs no shared strings
    // part.
    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
    // A missing s attribute means format 0, which is Plain.
    if (style != Plain)
        xml.writeAttribute(QStringLiteral("s"), QString::number(style));
    xml.writeStartElement(MainNs, QStringLiteral("is"));
    xml.writeStartElement(MainNs, QStringLiteral("t"));
    // Without this a reader may drop spaces at the ends of the text.
    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(xmlSafe(text));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// With no t attribute the cell is numeric. A date is a number too, and its style alone makes it
// show as a day.
void writeNumber(QXmlStreamWriter& xml, const QString& reference, qint64 value, Style style)
{
    xml.writeStartElement(MainNs, QStringLiteral("c"));
    xml.writeAttribute(QStringLiteral("r"), reference);
    xml.writeAttribute(QStringLiteral("s"), QString::number(style));
    xml.writeTextElement(MainNs, QStringLiteral("v"), QString::number(value));
    xml.writeEndElement();
}

// A value as a cell of its column's kind; an empty value gets no cell.
void writeCell(QXmlStreamWriter& xml, const QString& reference, const QString& text, ListExport::ColumnKind kind)
{
    // Skipping a cell shifts nothing, since each written cell carries its own reference.
    if (text.isEmpty())
        return;
    // Trimming serves the recognition of numbers and dates: " 42 " in a Number column becomes 42.
    // The text branch writes the value with its spaces, so a value that does not fit its column's
    // kind is kept as it came.
    const QString trimmed = text.trimmed();
    if (kind == ListExport::ColumnKind::Number && isWholeNumber(trimmed))
        writeNumber(xml, reference, trimmed.toLongLong(), WholeNumber);
    else if (kind == ListExport::ColumnKind::Date && serialDay(trimmed) > 0)
        writeNumber(xml, reference, serialDay(trimmed), Day);
    else
        writeText(xml, reference, text, Plain);
}

QString lastColumn(const ListExport::Table& table)
{
    // Takes the reference of a cell in row 1 and cuts off its one digit: 8 columns give "H1", then
    // "H". A row number of two digits would break this. A table without headers counts as one
    // column.
    return XlsxCell::reference(1, std::max(1, int(table.headers.size()))).chopped(1);
}

QByteArray workbookPart(const ListExport::Table& table)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // Namespaces declared before the first element are written on it, so the root carries them for
    // the whole part.
    xml.writeDefaultNamespace(MainNs);
    xml.writeNamespace(RelationNs, QStringLiteral("r"));
    xml.writeStartElement(MainNs, QStringLiteral("workbook"));
    xml.writeStartElement(MainNs, QStringLiteral("sheets"));
    xml.writeStartElement(MainNs, QStringLiteral("sheet"));
    xml.writeAttribute(QStringLiteral("name"), SheetName);
    xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
    // Must match the worksheet's Id in WorkbookRelations.
    xml.writeAttribute(RelationNs, QStringLiteral("id"), QStringLiteral("rId1"));
    xml.writeEndElement();
    xml.writeEndElement();
    // Excel keeps the range of a sheet's filter under this name.
    xml.writeStartElement(MainNs, QStringLiteral("definedNames"));
    xml.writeStartElement(MainNs, QStringLiteral("definedName"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm._FilterDatabase"));
    // Counts sheets from 0, unlike the sheetId above, which starts at 1.
    xml.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
    // Has to name the same range as the autoFilter in sheetPart(), here with the sheet name and
    // absolute. Five rows and 8 columns give $A$2:$H$7; with no rows the range still reaches row
    // 3, one line below the headers.
    xml.writeCharacters(QStringLiteral("'%1'!$A$2:$%2$%3")
                            .arg(SheetName, lastColumn(table))
                            .arg(std::max<qsizetype>(table.rows.size() + 2, 3)));
    // Closes the elements still open, here definedName, definedNames and workbook.
    xml.writeEndDocument();
    return bytes;
}

// The format fixes the order of a worksheet's children: sheetViews, cols, sheetData, autoFilter.
// Excel may report the file as damaged if they are written in another order.
QByteArray sheetPart(const ListExport::Table& table)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(MainNs);
    xml.writeStartElement(MainNs, QStringLiteral("worksheet"));
    // The stamp and the headers stay in view while the rows scroll.
    xml.writeStartElement(MainNs, QStringLiteral("sheetViews"));
    xml.writeStartElement(MainNs, QStringLiteral("sheetView"));
    xml.writeAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    xml.writeEmptyElement(MainNs, QStringLiteral("pane"));
    // Two frozen rows, so the scrolling part starts at A3. These values change together if a line
    // is added above the data.
    xml.writeAttribute(QStringLiteral("ySplit"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A3"));
    xml.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
    xml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
    xml.writeEmptyElement(MainNs, QStringLiteral("selection"));
    xml.writeAttribute(QStringLiteral("pane"), QStringLiteral("bottomLeft"));
    xml.writeAttribute(QStringLiteral("activeCell"), QStringLiteral("A3"));
    xml.writeAttribute(QStringLiteral("sqref"), QStringLiteral("A3"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(MainNs, QStringLiteral("cols"));
    const QList<int> widths = columnWidths(table);
    for (int column = 0; column < widths.size(); ++column) {
        // Attributes written after writeEmptyElement() still belong to that element. Columns count
        // from 1, and min equals max because each entry covers one column.
        xml.writeEmptyElement(MainNs, QStringLiteral("col"));
        xml.writeAttribute(QStringLiteral("min"), QString::number(column + 1));
        xml.writeAttribute(QStringLiteral("max"), QString::number(column + 1));
        xml.writeAttribute(QStringLiteral("width"), QString::number(widths[column]));
        xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
    }
    xml.writeEndElement();
    xml.writeStartElement(MainNs, QStringLiteral("sheetData"));
    // Leaves the row element open; the caller writes the cells and then closes it.
    const auto startRow = [&xml](int row) {
        xml.writeStartElement(MainNs, QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), QString::number(row));
    };
    startRow(1);
    writeText(xml, QStringLiteral("A1"), ListExport::stamp(table), Bold);
    xml.writeEndElement();
    startRow(2);
    for (int column = 0; column < table.headers.size(); ++column)
        writeText(xml, XlsxCell::reference(2, column + 1), table.headers[column], Bold);
    xml.writeEndElement();
    for (int row = 0; row < table.rows.size(); ++row) {
        // Row 0 of the table is row 3 of the sheet, below the stamp and the headers.
        startRow(row + 3);
        // Goes by the row's own length, which may differ from the number of headers; kindOf()
        // copes with columns beyond its list.
        for (int column = 0; column < table.rows[row].size(); ++column)
            writeCell(xml, XlsxCell::reference(row + 3, column + 1), table.rows[row][column], kindOf(table, column));
        xml.writeEndElement();
    }
    // Closes sheetData, so that the filter becomes its sibling and not its child.
    xml.writeEndElement();
    xml.writeEmptyElement(MainNs, QStringLiteral("autoFilter"));
    xml.writeAttribute(
        QStringLiteral("ref"),
        QStringLiteral("A2:%1%2").arg(lastColumn(table)).arg(std::max<qsizetype>(table.rows.size() + 2, 3)));
    xml.writeEndDocument();
    return bytes;
}

QByteArray corePart(const ListExport::Table& table)
{
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString terms = QStringLiteral("http://purl.org/dc/terms/");
    const QString core = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    // In UTC the ISO text ends in "Z", so the time means the same moment in any time zone.
    const QString when = table.checkedAt.toUTC().toString(Qt::ISODate);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // The prefix dcterms also appears inside the xsi:type value below. The writer treats that
    // value as plain text and would not adjust it, so the prefix has to be declared under exactly
    // this name.
    xml.writeNamespace(core, QStringLiteral("cp"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(terms, QStringLiteral("dcterms"));
    xml.writeNamespace(xsi, QStringLiteral("xsi"));
    xml.writeStartElement(core, QStringLiteral("coreProperties"));
    xml.writeTextElement(dc, QStringLiteral("title"), xmlSafe(ListExport::stamp(table)));
    xml.writeTextElement(dc, QStringLiteral("creator"), ProgramIdentity::name());
    xml.writeTextElement(core, QStringLiteral("lastModifiedBy"), ProgramIdentity::name());
    // Both times are the time of the check, not of the export.
    for (const QString& name : {QStringLiteral("created"), QStringLiteral("modified")}) {
        xml.writeStartElement(terms, name);
        xml.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        xml.writeCharacters(when);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray appPart()
{
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(ns);
    xml.writeStartElement(ns, QStringLiteral("Properties"));
    xml.writeTextElement(ns, QStringLiteral("Application"), ProgramIdentity::name());
    xml.writeEndDocument();
    return bytes;
}

// Adds one entry and closes it before the next is opened, as a zip is written one entry at a time.
void addPart(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the workbook package");
    file.close();
    // Closing flushes the compressed data and finishes the entry, so an error can show up this
    // late.
    if (file.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
}
} // namespace

namespace ListExport
{
QByteArray xlsxBytes(const Table& table)
{
    // Declared before the buffer and the zip, which write into it and are destroyed first.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot make the workbook package");
    // The constants become byte arrays up to their terminating NUL, so they must not contain one.
    // The entry names must match the paths in ContentTypes and in the relationships, without the
    // leading slash.
    addPart(zip, QStringLiteral("[Content_Types].xml"), ContentTypes);
    addPart(zip, QStringLiteral("_rels/.rels"), PackageRelations);
    addPart(zip, QStringLiteral("docProps/core.xml"), corePart(table));
    addPart(zip, QStringLiteral("docProps/app.xml"), appPart());
    addPart(zip, QStringLiteral("xl/workbook.xml"), workbookPart(table));
    addPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRelations);
    addPart(zip, QStringLiteral("xl/styles.xml"), Styles);
    addPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart(table));
    // Writes the zip's central directory; until then the bytes are no readable archive. The error
    // is checked afterwards for that reason.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw std::runtime_error("cannot write the workbook package");
    return bytes;
}
} // namespace ListExport
