/*
 * Copies the table around each number found into the entries. One pass over the sheet gathers the
 * used columns and the cells of the rows that entries came from; a second pass lays those cells
 * out under the columns. Afterwards each entry has as many cells as there are columns.
 */
#include "lists/ListColumns.h"

#include "platform/table/XlsxSheetReader.h"

#include <QHash>
#include <QMap>

namespace
{
// The row of a cell reference ("B7" gives 7); 0 for a place that is none ("строка 3").
int rowOf(const QString& place)
{
    qsizetype digits = place.size();
    while (digits > 0 && place[digits - 1].isDigit())
        --digits;
    if (digits == 0 || digits == place.size() || !place[0].isLetter())
        return 0;
    return place.mid(digits).toInt();
}

QString letterOf(int column)
{
    // The row is fixed at 1, so exactly one digit follows the letters: column 2 gives "B1", then
    // "B".
    return XlsxCell::reference(1, column).chopped(1);
}
} // namespace

namespace ListColumns
{
void attach(const ListSheet& sheet, int headerRow, ListContents& contents)
{
    QHash<int, int> entriesOfRow; // a sheet's row → how many entries came from it
    for (const ListEntry& entry : contents.entries)
        ++entriesOfRow[rowOf(entry.place)];
    // Row 0 marks a place without a row and matches no row of the sheet.
    entriesOfRow.remove(0);
    if (entriesOfRow.isEmpty())
        return;

    QMap<int, QString> headers; // the columns used, in their order, each with its name
    QHash<int, QHash<int, QString>> cellsOfRow;
    for (const ListCell& cell : sheet.cells) {
        const bool header = headerRow > 0 && cell.row == headerRow;
        if (!header && !entriesOfRow.contains(cell.row))
            continue;
        if (cell.text.trimmed().isEmpty())
            continue;
        if (header)
            headers[cell.column] = cell.text.trimmed();
        else
            cellsOfRow[cell.row].insert(cell.column, cell.text);
        // A column without a header text still gets a place, with an empty name until the naming
        // below.
        if (!headers.contains(cell.column))
            headers[cell.column] = QString();
    }
    const QList<int> columns = headers.keys();
    contents.columns.clear();
    for (int column : columns) {
        const QString& name = headers.value(column);
        contents.columns << (name.isEmpty() ? QStringLiteral("Столбец %1").arg(letterOf(column)) : name);
    }
    for (ListEntry& entry : contents.entries) {
        // A row with no kept cells gives empty texts, not a shorter list.
        const QHash<int, QString> cells = cellsOfRow.value(rowOf(entry.place));
        entry.cells.clear();
        for (int column : columns)
            entry.cells << cells.value(column);
    }
}
} // namespace ListColumns
