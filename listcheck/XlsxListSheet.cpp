/*
 * Reads one sheet of an xlsx workbook held in memory into a list of placed cell texts, as near as
 * it can to what the user sees. `firstVisibleXlsx` opens the package, lets `workbookParts` find
 * the sheet and its companion parts, and loads the shared strings and padded formats before
 * `sheetCells`, because cells refer to both by index. `numberText` and `formulaConstant` turn raw
 * values into text on the way. Broken input ends in `fail`, which the code after each call relies
 * on not to return.
 */
#include "listcheck/ListSheet.h"
#include "listcheck/ZipXml.h"

#include <quazip/quazip.h>

#include <QBuffer>
#include <QHash>
#include <QStringList>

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
    // Starts at 1 for the element whose start has already been read, so the loop ends with that
    // element's own end. Two runs holding "12" and "34" give "1234".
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
    // `atEnd` is also true after an error, so without this test a cut-off part would pass for a
    // complete text.
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return text;
}

QStringList sharedStrings(const QByteArray& part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (nextStart(xml)) {
        // Each `si` adds one string, even an empty one: cells name strings by position, and a
        // skipped entry would shift all later ones.
        if (xml.name() == u"si")
            strings.append(textOf(xml));
    }
    return strings;
}

// Path inside the package of a relationship target given relative to "xl/" or from the root.
QString partPath(const QString& target)
{
    // "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" both give
    // "xl/worksheets/sheet2.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// The usual paths stand as defaults and are replaced only by what the workbook's relationships
// name.
struct WorkbookParts
{
    QString sheetName;
    QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
};

// The first sheet not hidden (or, should all be, the first) and the parts it needs.
WorkbookParts workbookParts(QuaZip& zip)
{
    WorkbookParts parts;
    const QByteArray workbook = ZipXml::readPart(zip, QStringLiteral("xl/workbook.xml"));
    if (workbook.isNull())
        fail(QStringLiteral("no workbook part"));
    QString sheetId;
    bool chosen = false;
    QXmlStreamReader xml(workbook);
    while (!chosen && nextStart(xml)) {
        if (xml.name() != u"sheet")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const bool hidden = attributes.value(QStringLiteral("state")).startsWith(u"hidden")
                            || attributes.value(QStringLiteral("state")) == u"veryHidden";
        // A hidden sheet is taken only while none is held. With A and B hidden and C visible, A is
        // held, B is passed over, and C replaces A and ends the loop.
        if (!hidden || parts.sheetName.isNull()) {
            parts.sheetName = attributes.value(QStringLiteral("name")).toString();
            sheetId.clear();
            // The relationship id is usually written `r:id`; comparing the local name finds it
            // whatever prefix the file uses, and does not confuse it with `sheetId`.
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.name() == u"id")
                    sheetId = attribute.value().toString();
            }
        }
        chosen = !hidden;
    }
    const QByteArray relations = ZipXml::readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (relations.isNull())
        return parts;
    QXmlStreamReader rels(relations);
    while (nextStart(rels)) {
        if (rels.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = rels.attributes();
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        const QStringView type = attributes.value(QStringLiteral("Type"));
        // The chosen sheet is found by its id, the other parts by the last piece of their type, so
        // the beginning of the type's URI does not matter.
        if (!sheetId.isEmpty() && attributes.value(QStringLiteral("Id")) == sheetId)
            parts.sheet = partPath(target);
        else if (type.endsWith(u"/sharedStrings"))
            parts.sharedStrings = partPath(target);
        else if (type.endsWith(u"/styles"))
            parts.styles = partPath(target);
    }
    return parts;
}

// The widths of cell formats that show a whole number padded with zeros ("000000000" shows 12345678
// as 012345678), by the format's index; the user reads the padded number.
QHash<int, int> zeroPaddedFormats(const QByteArray& styles)
{
    QHash<int, int> padding;
    if (styles.isNull())
        return padding;
    // Filled from the `numFmt` elements, which precede `cellXfs` in a styles part, so the widths
    // are known when the cell formats are read.
    QHash<int, int> widths; // number format id to width
    int index = 0;
    bool inCellFormats = false;
    QXmlStreamReader xml(styles);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        // `xf` elements also occur in `cellStyleXfs`; only those inside `cellXfs` make up the
        // numbering that a cell's `s` attribute uses.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            QString code = attributes.value(QStringLiteral("formatCode")).toString();
            // Escaped or quoted zeros count like plain ones. After that the code must be zeros
            // alone, at least two: "000000000" gives width 9, while "0.00" gives none.
            code.remove(QLatin1Char('\\')).remove(QLatin1Char('"'));
            if (code.size() > 1 && code.count(QLatin1Char('0')) == code.size())
                widths.insert(attributes.value(QStringLiteral("numFmtId")).toInt(), int(code.size()));
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"xf" && inCellFormats) {
            const int width = widths.value(attributes.value(QStringLiteral("numFmtId")).toInt());
            if (width > 0)
                padding.insert(index, width);
            // Counts formats without padding too, or the later indexes would no longer match the
            // cells.
            ++index;
        }
    }
    return padding;
}

// "B7" to row 7, column 2; false when it is no cell reference.
bool parseReference(QStringView reference, int& row, int& column)
{
    // Letters are digits of base 26 that run from 1 to 26: in "AB12", A gives 1 and B makes it 1 *
    // 26 + 2 = 28, with row 12. The limit on `c` stops the loop long before an overflow; a letter
    // left over then makes the row number unreadable.
    int c = 0;
    qsizetype i = 0;
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z' && c < 100000)
        c = c * 26 + (reference[i++].unicode() - u'A' + 1);
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r <= 0)
        return false;
    // The outputs are written only on success, so a caller's preset position survives a missing or
    // bad reference.
    row = r;
    column = c;
    return true;
}

QList<ListCell> sheetCells(const QByteArray& part, const QStringList& strings, const QHash<int, int>& padding)
{
    QList<ListCell> cells;
    QXmlStreamReader xml(part);
    int row = 0;
    int column = 0;
    while (nextStart(xml)) {
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            // A row without a usable number follows the one before it.
            row = ok && r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        const int style = attributes.value(QStringLiteral("s")).toInt();
        // The preset place is one column to the right of the last cell, used when the cell has no
        // valid reference. After C3, a cell without one lands in column 4.
        ListCell cell{row, column + 1, {}, false};
        parseReference(attributes.value(QStringLiteral("r")), cell.row, cell.column);
        column = cell.column;
        QString value;
        QString formula;
        bool hasFormula = false;
        // Reads up to the end of this `c`, so the outer loop goes on with the next cell or row.
        // The children may come in any order, so they are gathered first and judged afterwards.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = nextToken(xml);
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                value = textOf(xml);
            } else if (xml.name() == u"f") {
                hasFormula = true;
                formula = xml.readElementText();
            }
        }
        if (xml.hasError())
            fail(QStringLiteral("malformed XML: ") + xml.errorString());
        if (type == u"e")
            continue; // "#DIV/0!" and the like
        // Comes before the test for shared strings, where an empty value would fail as an index. A
        // formula with a stored value goes on to the branches below and is read like any other
        // cell.
        if (hasFormula && value.isEmpty()) {
            cell.text = ListSheets::formulaConstant(formula);
            cell.formulaWithoutValue = cell.text.isNull();
        } else if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // One bad index rejects the whole workbook rather than leaving a number out unnoticed.
            if (!ok || index < 0 || index >= strings.size())
                fail(QStringLiteral("shared string out of range"));
            cell.text = strings.at(index);
        } else if (type.isEmpty() || type == u"n") {
            cell.text = ListSheets::numberText(value);
            // With width 9, "12345678" becomes "012345678". Negative numbers and those with a
            // decimal point are left as they are, as is an empty cell.
            const int width = padding.value(style);
            if (width > cell.text.size() && !cell.text.isEmpty() && cell.text[0] != u'-'
                && cell.text.count(QLatin1Char('.')) == 0)
                cell.text = cell.text.rightJustified(width, QLatin1Char('0'));
        } else {
            cell.text = value;
        }
        // A formula that could not be worked out is kept without text, so that the caller can tell
        // it from an empty cell.
        if (!cell.text.isEmpty() || cell.formulaWithoutValue)
            cells.append(cell);
    }
    return cells;
}
} // namespace

namespace ListSheets
{
// Undoes exponent notation and trailing decimals of whole numbers: "1.23456789E8" becomes
// "123456789". Below 1e15 a double holds whole numbers exactly and fits the cast to 64 bits;
// fractions, larger values and text that is no number come back unchanged.
QString numberText(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return value;
}

// Handles a formula that is just a quoted text or a number, with or without a leading "=". A null
// result means it is something else, such as a reference or a calculation, and `sheetCells` marks
// the cell by it.
QString formulaConstant(QStringView formula)
{
    QStringView text = formula.trimmed();
    if (text.startsWith(u'='))
        text = text.mid(1).trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        const QString inside = text.mid(1, text.size() - 2).toString();
        // A lone quote inside would end the text: "a"&"b" is no constant.
        if (QString(inside).replace(QLatin1String("\"\""), QString()).contains(QLatin1Char('"')))
            return {};
        // A doubled quote stands for one: "a""b" gives a"b.
        return QString(inside).replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    bool ok = false;
    (void)text.toDouble(&ok);
    if (!ok || text.contains(u' '))
        return {};
    return numberText(text.toString());
}

ListSheet firstVisibleXlsx(const QByteArray& workbook)
{
    // `QBuffer` needs an array it may modify, hence the copy. The order of declaration matters:
    // `zip` is destroyed before the buffer it reads from, and the buffer before its bytes.
    QByteArray bytes = workbook;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        fail(QStringLiteral("not a zip package"));
    const WorkbookParts parts = workbookParts(zip);
    const QByteArray sheet = ZipXml::readPart(zip, parts.sheet);
    if (sheet.isNull())
        fail(QStringLiteral("no worksheet part"));
    const QByteArray shared = ZipXml::readPart(zip, parts.sharedStrings);
    // A workbook may have no shared strings at all, so their absence is no error here; a cell that
    // refers to one then fails in `sheetCells`.
    const QStringList strings = shared.isNull() ? QStringList() : sharedStrings(shared);
    const QHash<int, int> padding = zeroPaddedFormats(ZipXml::readPart(zip, parts.styles));
    return {parts.sheetName, sheetCells(sheet, strings, padding)};
}
} // namespace ListSheets
