/*
 * Turns an XLSX package into cells with their text. readFirstSheet() runs the whole path:
 * workbookParts() finds where the sheet and shared strings stand, sharedStrings() reads the string
 * list, rawCells() reads the sheet's cells, and cellText() resolves each one that has a value. The
 * helpers share one forward-only XML reader, so each must leave it at the end of the element it
 * was given, or its caller would skip or misread what follows.
 */
#include "platform/table/XlsxSheetReader.h"

#include <cmath>

using ZipXml::fail;
using ZipXml::nextStart;
using ZipXml::nextToken;

namespace
{
// The text of the element that starts here, of its descendants named `t` alone (rich text runs);
// phonetic runs (rPh) are left out. Leaves the reader at the element's end.
QString textOf(QXmlStreamReader& xml)
{
    QString text;
    // The depth counts the element the reader stands in, so the loop ends at that element's own
    // end tag, whatever is nested in it.
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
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

// Path inside the package of a relationship target given relative to "xl/" or from the root.
QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // A target of "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "/xl/styles.xml" just
    // loses its slash.
    return QStringLiteral("xl/") + target;
}

// "B7" to row 7, column 2; false when it is no cell reference.
bool parseReference(QStringView reference, int& row, int& column)
{
    int c = 0;
    qsizetype i = 0;
    // Letters are digits from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28. The bound keeps c from
    // overflowing on a long run of letters; those left over then make the row number unreadable
    // and the reference is refused.
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z' && c < 100000)
        c = c * 26 + (reference[i++].unicode() - u'A' + 1);
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r <= 0)
        return false;
    // The results are set only on success, so a caller's earlier values survive a bad reference.
    row = r;
    column = c;
    return true;
}

// The cell element that starts here, read to its end.
XlsxRawCell rawCell(QXmlStreamReader& xml, int row, int column)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    XlsxRawCell cell;
    cell.row = row;
    // The column passed in is that of the cell before, so a cell without a reference stands right
    // after it. A readable "r" attribute replaces both row and column below.
    cell.column = column + 1;
    cell.type = attributes.value(QStringLiteral("t")).toString();
    cell.style = attributes.value(QStringLiteral("s")).toInt();
    parseReference(attributes.value(QStringLiteral("r")), cell.row, cell.column);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"v") {
            cell.value = xml.readElementText();
            cell.hasValue = true;
        } else if (xml.name() == u"is") {
            // An inline string may be split into rich text runs, which textOf() joins; a plain
            // value has no child elements.
            cell.value = textOf(xml);
            cell.hasValue = true;
        } else if (xml.name() == u"f") {
            cell.hasFormula = true;
            cell.formula = xml.readElementText();
        }
    }
    // Malformed XML also ends the loop, so the error is told from a proper end here.
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return cell;
}
} // namespace

QString XlsxCell::reference(int row, int column)
{
    QString letters;
    // There is no zero digit, hence the c - 1: column 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1,
    // "A", so "AB". Column 26 gives "Z" and stops at 25 / 26 = 0.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace XlsxSheetReader
{
XlsxWorkbookParts workbookParts(ZipXml::Package& package, const std::function<bool(const XlsxSheetEntry&)>& last)
{
    XlsxWorkbookParts parts;
    const QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"));
    if (workbook.isNull())
        fail(QStringLiteral("no workbook part"));
    QStringList sheetIds;
    bool done = false;
    QXmlStreamReader xml(workbook);
    while (!done && nextStart(xml)) {
        if (xml.name() != u"sheet")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        XlsxSheetEntry sheet;
        sheet.name = attributes.value(QStringLiteral("name")).toString();
        sheet.hidden = attributes.value(QStringLiteral("state")).startsWith(u"hidden")
                       || attributes.value(QStringLiteral("state")) == u"veryHidden";
        QString id;
        for (const QXmlStreamAttribute& attribute : attributes) {
            // The relationship id is found by its local name, so the namespace prefix the workbook
            // uses for it doesn't matter. The "sheetId" attribute has another name and isn't taken
            // for it.
            if (attribute.name() == u"id")
                id = attribute.value().toString();
        }
        // sheetIds runs parallel to parts.sheets; an empty id is added too, so that the indexes
        // keep matching.
        sheetIds << id;
        parts.sheets.push_back(sheet);
        done = last && last(sheet);
    }
    const QByteArray relations = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    // Without relationships the default paths of the parts stay.
    if (relations.isNull())
        return parts;
    QXmlStreamReader rels(relations);
    while (nextStart(rels)) {
        if (rels.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = rels.attributes();
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        const QStringView type = attributes.value(QStringLiteral("Type"));
        bool sheet = false;
        // The search goes on after a match, so sheets that name the same relationship all get its
        // part.
        for (size_t i = 0; i < parts.sheets.size(); ++i) {
            if (!sheetIds[qsizetype(i)].isEmpty() && attributes.value(QStringLiteral("Id")) == sheetIds[qsizetype(i)]) {
                parts.sheets[i].part = partPath(target);
                sheet = true;
            }
        }
        if (sheet)
            continue;
        // Only the end of the type is compared, as its beginning differs between the transitional
        // and strict forms of the format.
        if (type.endsWith(u"/sharedStrings"))
            parts.sharedStrings = partPath(target);
        else if (type.endsWith(u"/styles"))
            parts.styles = partPath(target);
    }
    return parts;
}

QStringList sharedStrings(const QByteArray& part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (nextStart(xml)) {
        // An empty item still adds an empty string, because cells refer to these texts by
        // position.
        if (xml.name() == u"si")
            strings.append(textOf(xml));
    }
    return strings;
}

std::vector<XlsxRawCell> rawCells(const QByteArray& part)
{
    std::vector<XlsxRawCell> cells;
    QXmlStreamReader xml(part);
    int row = 0;
    int column = 0;
    while (nextStart(xml)) {
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            // A row without a usable number follows the one before; from the starting 0, the first
            // becomes row 1.
            row = ok && r > 0 ? r : row + 1;
            column = 0;
        } else if (xml.name() == u"c") {
            cells.push_back(rawCell(xml, row, column));
            // The position is taken from the cell just read, so after "C5" a cell without a
            // reference lands in column 4.
            column = cells.back().column;
        }
    }
    return cells;
}

QString cellText(const XlsxRawCell& cell, const QStringList& strings)
{
    // The value of such a cell is an index into the shared strings, not its text.
    if (cell.type == u"s") {
        bool ok = false;
        const int index = cell.value.toInt(&ok);
        if (!ok || index < 0 || index >= strings.size())
            fail(QStringLiteral("shared string out of range"));
        return strings.at(index);
    }
    if (cell.type.isEmpty() || cell.type == u"n")
        return numberText(cell.value);
    return cell.value;
}

QString numberText(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // "3.0" becomes "3" and "1.5E3" becomes "1500", while "2.5" comes back as written. Below 1e15
    // a double holds whole numbers exactly and they fit a qint64.
    if (ok && std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return value;
}

std::vector<XlsxCell> readFirstSheet(const QByteArray& workbook)
{
    ZipXml::Package package(workbook);
    // The predicate holds at once, so the list ends with the first sheet, even a hidden one.
    const XlsxWorkbookParts parts = workbookParts(package, [](const XlsxSheetEntry&) { return true; });
    const QByteArray sheet = package.part(parts.sheets.empty() ? XlsxSheetEntry().part : parts.sheets[0].part);
    if (sheet.isNull())
        fail(QStringLiteral("no worksheet part"));
    const QByteArray shared = package.part(parts.sharedStrings);
    // A workbook may have no shared strings part. The list is then empty, and a cell that refers
    // to one makes cellText() throw.
    const QStringList strings = shared.isNull() ? QStringList() : sharedStrings(shared);
    std::vector<XlsxCell> cells;
    for (const XlsxRawCell& cell : rawCells(sheet)) {
        // Cells with just a style, or a formula without a stored result, are left out.
        if (cell.hasValue)
            cells.push_back({cell.row, cell.column, cellText(cell, strings)});
    }
    return cells;
}
} // namespace XlsxSheetReader
