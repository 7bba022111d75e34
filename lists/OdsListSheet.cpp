/*
 * Turns the content part of an OpenDocument spreadsheet into a ListSheet in a single forward pass
 * over its XML. firstVisibleTable() gathers the hidden table styles and then the tables,
 * tableCells() counts rows and columns, cellAt() settles a cell's text and paragraphText()
 * collects what is typed in it. All of them move one shared reader, and each consumes its element
 * through the end tag, which is what keeps the callers' depth counts right. Broken XML ends in
 * fail() instead of a shortened list.
 */
#include "lists/ListSheet.h"
#include "platform/table/ZipXml.h"


#include <QSet>

#include <optional>

using ZipXml::fail;
using ZipXml::nextStart;
using ZipXml::nextToken;

namespace
{
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// Repeats beyond the largest sheet are a broken file, not a reason to overflow.
constexpr int MaxIndex = 1 << 24;

// Compares the namespace URI, not the prefix, since a document may bind any prefix to it.
bool is(const QXmlStreamReader& xml, const QString& ns, QStringView name)
{
    return xml.name() == name && xml.namespaceUri() == ns;
}

// A missing, unreadable, zero or negative count means one. With both the count and the running
// index capped at MaxIndex, their sum stays far below the limit of int.
int repeats(const QXmlStreamReader& xml, const QString& name)
{
    bool ok = false;
    const int count = xml.attributes().value(TableNs, name).toInt(&ok);
    return ok && count > 0 ? std::min(count, MaxIndex) : 1;
}

bool isWholeNumber(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// The reader must stand on a start element. Its end tag is consumed too, so a caller that counts
// depth leaves the count alone. skipCurrentElement() merely stops at malformed XML, hence the
// check.
void skip(QXmlStreamReader& xml)
{
    xml.skipCurrentElement();
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
}

// The text of a paragraph with its spans, spaces (text:s), tabs and line breaks; notes are left out.
QString paragraphText(QXmlStreamReader& xml)
{
    QString text;
    // Counts the open elements, the paragraph itself being the first. A span raises it and its end
    // tag lowers it, so "290<span>000</span>118" comes out as "290000118".
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            if (is(xml, TextNs, u"s")) {
                bool ok = false;
                // Without a count the element stands for one space; the cap keeps a broken count
                // from building a huge string.
                const int count = xml.attributes().value(TextNs, QStringLiteral("c")).toInt(&ok);
                text += QString(ok && count > 0 ? std::min(count, 1000) : 1, QLatin1Char(' '));
                skip(xml);
            } else if (is(xml, TextNs, u"tab")) {
                text += QLatin1Char('\t');
                skip(xml);
            } else if (is(xml, TextNs, u"line-break")) {
                text += QLatin1Char('\n');
                skip(xml);
            } else if (is(xml, TextNs, u"note") || is(xml, OfficeNs, u"annotation")) {
                skip(xml);
            } else {
                ++depth;
            }
        }
    }
    return text;
}

// The cell that starts here, read to its end.
ListCell cellAt(QXmlStreamReader& xml, int row, int column)
{
    // Taken before the loop below, because the reader's own attributes change as it moves on to
    // the children.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView type = attributes.value(OfficeNs, QStringLiteral("value-type"));
    const QString value = attributes.value(OfficeNs, QStringLiteral("value")).toString();
    const bool hasString = attributes.hasAttribute(OfficeNs, QStringLiteral("string-value"));
    const QString stringValue = attributes.value(OfficeNs, QStringLiteral("string-value")).toString();
    QString formula = attributes.value(TableNs, QStringLiteral("formula")).toString();
    const bool hasFormula = !formula.isEmpty();
    QStringList paragraphs;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        if (token == QXmlStreamReader::EndElement)
            break; // the cell's own end: every child is read or skipped whole
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (is(xml, TextNs, u"p"))
            paragraphs << paragraphText(xml);
        else
            skip(xml); // comments, pictures, tables inside the cell
    }
    ListCell cell{row, column, {}, false};
    const QString shown = paragraphs.join(QLatin1Char('\n'));
    // A formula with a stored result comes through here or the string branch by its type, like a
    // typed value; its formula text is not looked at.
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        cell.text = ListSheets::numberText(value);
        // A format such as "000000000" shows 12345678 as 012345678: the user reads that.
        const QString trimmed = shown.trimmed();
        // The shown text wins only if it is the value with nothing but zeros before it: for
        // "012345678" and 12345678 the pad is 1 and that one character is a zero. "12 345 678"
        // does not end with the value, so the plain number stays.
        const qsizetype pad = trimmed.size() - cell.text.size();
        if (pad > 0 && isWholeNumber(cell.text) && trimmed.endsWith(cell.text)
            && QStringView(trimmed).left(pad).count(u'0') == pad)
            cell.text = trimmed;
    } else if (type == u"string") {
        // The attribute holds the cell's real string and wins over the paragraphs, even when it is
        // empty.
        cell.text = hasString ? stringValue : shown;
    } else if (type.isEmpty() && hasFormula) {
        // "of:=290000042": the namespace, then the formula.
        formula = formula.mid(formula.indexOf(QLatin1Char(':')) + 1);
        // With no colon, indexOf() gives -1 and the whole formula is kept. A null result, as for
        // "of:=[.A1]+1", marks the cell as a formula without a value, so that tableCells() keeps
        // it despite its empty text.
        cell.text = ListSheets::formulaConstant(formula);
        cell.formulaWithoutValue = cell.text.isNull();
    } else {
        // Dates, times and booleans are taken as displayed, not as their stored values.
        cell.text = shown;
    }
    return cell;
}

// The table that starts here, read to its end; repeated rows and cells are kept once, as they repeat
// the same numbers, and cells covered by a merged one are hidden under it.
QList<ListCell> tableCells(QXmlStreamReader& xml)
{
    QList<ListCell> cells;
    int row = 0;
    int column = 0;
    int rowRepeats = 1;
    // Raised only for rows and the elements that wrap them; cells and skipped elements consume
    // their own end tags.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Moves to the last row the repeat covers: a row starting at 3 and repeated 1000 times
            // keeps its cells at row 3, ends at 1002, and the next row is 1003.
            if (is(xml, TableNs, u"table-row"))
                row = std::min(row + rowRepeats - 1, MaxIndex);
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (is(xml, TableNs, u"table-row")) {
            ++depth;
            row = std::min(row + 1, MaxIndex);
            rowRepeats = repeats(xml, QStringLiteral("number-rows-repeated"));
            column = 0;
        } else if (is(xml, TableNs, u"table-cell") || is(xml, TableNs, u"covered-table-cell")) {
            const int columnRepeats = repeats(xml, QStringLiteral("number-columns-repeated"));
            column = std::min(column + 1, MaxIndex);
            if (is(xml, TableNs, u"covered-table-cell")) {
                skip(xml);
            } else {
                const ListCell cell = cellAt(xml, row, column);
                if (!cell.text.isEmpty() || cell.formulaWithoutValue)
                    cells.append(cell);
            }
            // Covered cells advance the column as well, or those after a merged cell would get
            // wrong references. A cell at column 2 repeated three times leaves 4 here, so the next
            // one is 5.
            column = std::min(column + columnRepeats - 1, MaxIndex);
        } else if (is(xml, TableNs, u"table-header-rows") || is(xml, TableNs, u"table-rows")
                   || is(xml, TableNs, u"table-row-group")) {
            ++depth;
        } else {
            skip(xml); // columns, shapes, forms, named ranges
        }
    }
    // atEnd() is also true after a parse error, so without this check the cells read so far would
    // pass for the whole table.
    if (xml.hasError())
        fail(QStringLiteral("malformed XML: ") + xml.errorString());
    return cells;
}

ListSheet firstVisibleTable(const QByteArray& content)
{
    // One pass is enough because the format places the automatic styles before the document body.
    QSet<QString> hiddenStyles;
    QString tableStyle;
    std::optional<ListSheet> first;
    QXmlStreamReader xml(content);
    while (nextStart(xml)) {
        if (is(xml, StyleNs, u"style")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // Emptied for styles of other families, so that table properties are tied only to a
            // table style.
            tableStyle = attributes.value(StyleNs, QStringLiteral("family")) == u"table"
                             ? attributes.value(StyleNs, QStringLiteral("name")).toString()
                             : QString();
        } else if (is(xml, StyleNs, u"table-properties") && !tableStyle.isEmpty()) {
            if (xml.attributes().value(TableNs, QStringLiteral("display")) == u"false")
                hiddenStyles.insert(tableStyle);
        } else if (is(xml, TableNs, u"table")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const bool hidden =
                hiddenStyles.contains(attributes.value(TableNs, QStringLiteral("style-name")).toString());
            // Cells are read even for a hidden table: this moves the reader past it and keeps them
            // for the fallback.
            ListSheet sheet{attributes.value(TableNs, QStringLiteral("name")).toString(), tableCells(xml)};
            if (!hidden)
                return sheet;
            // Used only if every table turns out to be hidden.
            if (!first)
                first = sheet;
        }
    }
    if (!first)
        fail(QStringLiteral("no table in the document"));
    return *first;
}
} // namespace

namespace ListSheets
{
// Only content.xml is consulted, so a table counts as hidden only through a style defined there.
ListSheet firstVisibleOds(const QByteArray& document)
{
    ZipXml::Package package(document);
    const QByteArray content = package.part(QStringLiteral("content.xml"));
    if (content.isNull())
        fail(QStringLiteral("no content part"));
    return firstVisibleTable(content);
}
} // namespace ListSheets
