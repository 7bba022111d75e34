#include "lists/ListExport.h"

#include "identity/ProgramIdentity.h"
#include "platform/table/XlsxSheetWriter.h"

#include <algorithm>

namespace
{
using XlsxSheetWriter::Cell;

ListExport::ColumnKind kindOf(const ListExport::Table& table, int column)
{
    return column < table.kinds.size() ? table.kinds[column] : ListExport::ColumnKind::Text;
}

// Digits alone, few enough that a spreadsheet keeps every one, and no leading zero that a number loses.
bool isWholeNumber(const QString& text)
{
    return !text.isEmpty() && text.size() <= 15 && (text.size() == 1 || text[0] != u'0')
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The day a text names ("dd.MM.yyyy" or "yyyy-MM-dd"), if after 30.12.1899; invalid for any other.
QDate dayOf(const QString& text)
{
    QDate day = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && QDate(1899, 12, 30).daysTo(day) > 0 ? day : QDate();
}

// Wide enough for the header and the longest value, within reason.
QList<int> columnWidths(const ListExport::Table& table)
{
    QList<int> widths;
    for (int column = 0; column < table.headers.size(); ++column) {
        qsizetype longest = table.headers[column].size() + 4; // room for the filter's button
        for (const QStringList& row : table.rows)
            longest = std::max(longest, row.value(column).size());
        if (kindOf(table, column) == ListExport::ColumnKind::Date)
            longest = std::max<qsizetype>(longest, 12);
        widths << int(std::clamp<qsizetype>(longest + 2, 8, 60));
    }
    return widths;
}

// A value as a cell of its column's kind; a text that does not fit the kind stays a text.
Cell cellOf(const QString& text, ListExport::ColumnKind kind)
{
    if (text.isEmpty())
        return Cell::blank();
    const QString trimmed = text.trimmed();
    if (kind == ListExport::ColumnKind::Number && isWholeNumber(trimmed))
        return Cell::numberCell(double(trimmed.toLongLong()), QStringLiteral("0"));
    // "DD.MM.YYYY", which Russian Excel and LibreOffice show as ДД.ММ.ГГГГ.
    if (kind == ListExport::ColumnKind::Date && dayOf(trimmed).isValid())
        return Cell::dateCell(dayOf(trimmed), QStringLiteral("DD.MM.YYYY"));
    return Cell::textCell(text);
}
} // namespace

namespace ListExport
{
QByteArray xlsxBytes(const Table& table)
{
    XlsxSheetWriter::Sheet sheet;
    sheet.name = table.title;
    sheet.title = stamp(table);
    sheet.creator = ProgramIdentity::name();
    sheet.created = table.checkedAt;
    // The stamp and the headers stay in view while the rows scroll; the headers carry the filter.
    sheet.frozenRows = 2;
    sheet.autoFilter = {2, 1, int(std::max<qsizetype>(table.rows.size() + 2, 3)),
                        std::max(1, int(table.headers.size()))};
    sheet.columnWidths = columnWidths(table);
    sheet.rows.append({Cell::textCell(stamp(table), true)});
    QList<Cell> headers;
    for (const QString& header : table.headers)
        headers << Cell::textCell(header, true);
    sheet.rows.append(headers);
    for (const QStringList& row : table.rows) {
        QList<Cell> cells;
        for (int column = 0; column < row.size(); ++column)
            cells << cellOf(row[column], kindOf(table, column));
        sheet.rows.append(cells);
    }
    return XlsxSheetWriter::workbook(sheet);
}
} // namespace ListExport
