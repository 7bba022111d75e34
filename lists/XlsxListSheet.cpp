#include "lists/ListSheet.h"
#include "platform/table/XlsxSheetReader.h"

#include <QHash>

using ZipXml::fail;
using ZipXml::nextToken;

namespace
{
// The widths of cell formats that show a whole number padded with zeros ("000000000" shows 12345678
// as 012345678), by the format's index; the user reads the padded number.
QHash<int, int> zeroPaddedFormats(const QByteArray& styles)
{
    QHash<int, int> padding;
    if (styles.isNull())
        return padding;
    QHash<int, int> widths; // number format id to width
    int index = 0;
    bool inCellFormats = false;
    QXmlStreamReader xml(styles);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = nextToken(xml);
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            QString code = attributes.value(QStringLiteral("formatCode")).toString();
            code.remove(QLatin1Char('\\')).remove(QLatin1Char('"'));
            if (code.size() > 1 && code.count(QLatin1Char('0')) == code.size())
                widths.insert(attributes.value(QStringLiteral("numFmtId")).toInt(), int(code.size()));
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"xf" && inCellFormats) {
            const int width = widths.value(attributes.value(QStringLiteral("numFmtId")).toInt());
            if (width > 0)
                padding.insert(index, width);
            ++index;
        }
    }
    return padding;
}

QList<ListCell> sheetCells(const QByteArray& part, const QStringList& strings, const QHash<int, int>& padding)
{
    QList<ListCell> cells;
    for (const XlsxRawCell& raw : XlsxSheetReader::rawCells(part)) {
        if (raw.type == u"e")
            continue; // "#DIV/0!" and the like
        ListCell cell{raw.row, raw.column, {}, false};
        const int width = padding.value(raw.style);
        if (raw.hasFormula && raw.value.isEmpty()) {
            cell.text = ListSheets::formulaConstant(raw.formula);
            cell.formulaWithoutValue = cell.text.isNull();
        } else {
            cell.text = XlsxSheetReader::cellText(raw, strings);
            if ((raw.type.isEmpty() || raw.type == u"n") && width > cell.text.size() && !cell.text.isEmpty()
                && cell.text[0] != u'-' && cell.text.count(QLatin1Char('.')) == 0)
                cell.text = cell.text.rightJustified(width, QLatin1Char('0'));
        }
        if (!cell.text.isEmpty() || cell.formulaWithoutValue)
            cells.append(cell);
    }
    return cells;
}
} // namespace

namespace ListSheets
{
QString numberText(const QString& value)
{
    return XlsxSheetReader::numberText(value);
}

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
    ZipXml::Package package(workbook);
    // The first sheet not hidden or, should all be, the first.
    const XlsxWorkbookParts parts =
        XlsxSheetReader::workbookParts(package, [](const XlsxSheetEntry& sheet) { return !sheet.hidden; });
    XlsxSheetEntry chosen;
    chosen.name = QString();
    for (const XlsxSheetEntry& sheet : parts.sheets) {
        if (!sheet.hidden || chosen.name.isNull())
            chosen = sheet;
    }
    const QByteArray sheet = package.part(chosen.part);
    if (sheet.isNull())
        fail(QStringLiteral("no worksheet part"));
    const QByteArray shared = package.part(parts.sharedStrings);
    const QStringList strings = shared.isNull() ? QStringList() : XlsxSheetReader::sharedStrings(shared);
    const QHash<int, int> padding = zeroPaddedFormats(package.part(parts.styles));
    return {chosen.name, sheetCells(sheet, strings, padding)};
}
} // namespace ListSheets
