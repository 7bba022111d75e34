#include "lists/ListSheet.h"
#include "platform/table/XlsxSheetReader.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

using ZipXml::fail;
using ZipXml::nextToken;

namespace
{
// How a cell's format shows a number that is not a mere number: padded with zeros to a width
// ("000000000" shows 12345678 as 012345678), or as a day.
struct ShownAs
{
    int padding = 0;
    bool day = false;
};

// Whether a format code shows a day: "DD.MM.YYYY", "d/m/yy" and the like, the quoted texts and the
// bracketed colours and locales left out.
bool showsDay(QString code)
{
    static const QRegularExpression unshown(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
    code.remove(unshown);
    return code.contains(QLatin1Char('d'), Qt::CaseInsensitive) || code.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

// The formats by the cell format's index: the user reads the padded number, and the day, not its serial.
QHash<int, ShownAs> shownFormats(const QByteArray& styles)
{
    QHash<int, ShownAs> shown;
    if (styles.isNull())
        return shown;
    // The number formats by id; the built-in 14 to 17 and 22 show days.
    QHash<int, ShownAs> formats = {{14, {0, true}}, {15, {0, true}}, {16, {0, true}}, {17, {0, true}}, {22, {0, true}}};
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
            const int id = attributes.value(QStringLiteral("numFmtId")).toInt();
            if (showsDay(code))
                formats.insert(id, {0, true});
            code.remove(QLatin1Char('\\')).remove(QLatin1Char('"'));
            if (code.size() > 1 && code.count(QLatin1Char('0')) == code.size())
                formats.insert(id, {int(code.size()), false});
        } else if (xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.name() == u"xf" && inCellFormats) {
            const ShownAs format = formats.value(attributes.value(QStringLiteral("numFmtId")).toInt());
            if (format.padding > 0 || format.day)
                shown.insert(index, format);
            ++index;
        }
    }
    return shown;
}

// A day's serial number ("45323") as the day it stands for ("01.02.2024"); the text itself when it is none.
QString dayText(const QString& serial)
{
    bool ok = false;
    const double value = serial.toDouble(&ok);
    if (!ok || value < 1 || value > 2958465)
        return serial;
    return QDate(1899, 12, 30).addDays(qint64(value)).toString(QStringLiteral("dd.MM.yyyy"));
}

QList<ListCell> sheetCells(const QByteArray& part, const QStringList& strings, const QHash<int, ShownAs>& formats)
{
    QList<ListCell> cells;
    for (const XlsxRawCell& raw : XlsxSheetReader::rawCells(part)) {
        if (raw.type == u"e")
            continue; // "#DIV/0!" and the like
        ListCell cell{raw.row, raw.column, {}, false};
        const ShownAs format = formats.value(raw.style);
        if (raw.hasFormula && raw.value.isEmpty()) {
            cell.text = ListSheets::formulaConstant(raw.formula);
            cell.formulaWithoutValue = cell.text.isNull();
        } else {
            cell.text = XlsxSheetReader::cellText(raw, strings);
            const bool number = raw.type.isEmpty() || raw.type == u"n";
            if (number && format.day)
                cell.text = dayText(cell.text);
            else if (number && format.padding > cell.text.size() && !cell.text.isEmpty() && cell.text[0] != u'-'
                     && cell.text.count(QLatin1Char('.')) == 0)
                cell.text = cell.text.rightJustified(format.padding, QLatin1Char('0'));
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
    return {chosen.name, sheetCells(sheet, strings, shownFormats(package.part(parts.styles)))};
}
} // namespace ListSheets
