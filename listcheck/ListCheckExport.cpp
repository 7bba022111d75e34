/*
 * Builds the export table from the checked rows, joining the program's columns with those of the
 * user's own file. The proxy decides which rows go in and in what order, and ListCheckModel::text
 * supplies the program's cells, so the file reads as the screen does.
 */
#include "listcheck/ListCheckExport.h"

#include "listcheck/CheckRow.h"
#include "listcheck/ListCheckModel.h"

#include <QSortFilterProxyModel>

namespace ListCheckExport
{
ListExport::Table table(const std::vector<CheckRow>& rows, const QStringList& columns,
                        const QSortFilterProxyModel& shown, const QDateTime& checkedAt, const QString& filter)
{
    ListExport::Table table;
    table.checkedAt = checkedAt;
    table.headers = ListCheckModel::headers() + columns;
    // The resize keeps this first entry and fills the others with Text; the two date columns are
    // then overwritten.
    table.kinds = {ListExport::ColumnKind::Number};
    table.kinds.resize(ListCheckModel::ColumnCount, ListExport::ColumnKind::Text);
    table.kinds[ListCheckModel::TaxStatusChanged] = ListExport::ColumnKind::Date;
    table.kinds[ListCheckModel::RegisterDate] = ListExport::ColumnKind::Date;
    table.filter = filter;
    // The user's cells stay text as they were read: a code with leading zeros keeps them.
    table.rows = ListExport::shownRows(shown, int(table.headers.size()), [&rows](int source, int column) {
        // The index is a row's place in `rows`, not on screen, so `rows` must be the list behind
        // the proxy.
        const CheckRow& row = rows[source];
        // With nine program columns, column 10 reads the row's cell 1. A row with fewer cells
        // gives an empty string, as value() allows an index past the end.
        return column < ListCheckModel::ColumnCount ? ListCheckModel::text(row, column)
                                                    : row.cells.value(column - ListCheckModel::ColumnCount);
    });
    return table;
}
} // namespace ListCheckExport
