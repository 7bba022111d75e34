#include "listcheck/ListCheckExport.h"

#include "listcheck/CheckRow.h"
#include "listcheck/ListCheckModel.h"

#include <QSortFilterProxyModel>

namespace ListCheckExport
{
ListExport::Table table(const std::vector<CheckRow>& rows, const QSortFilterProxyModel& shown,
                        const QDateTime& checkedAt, const QString& filter)
{
    ListExport::Table table;
    table.checkedAt = checkedAt;
    table.headers = ListCheckModel::headers();
    table.kinds = {ListExport::ColumnKind::Number};
    table.kinds.resize(ListCheckModel::ColumnCount, ListExport::ColumnKind::Text);
    table.kinds[ListCheckModel::TaxStatusChanged] = ListExport::ColumnKind::Date;
    table.kinds[ListCheckModel::RegisterDate] = ListExport::ColumnKind::Date;
    table.filter = filter;
    table.rows = ListExport::shownRows(shown, ListCheckModel::ColumnCount, [&rows](int source, int column) {
        return ListCheckModel::text(rows[source], column);
    });
    return table;
}
} // namespace ListCheckExport
