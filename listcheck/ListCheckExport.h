#pragma once

#include "lists/ListExport.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QSortFilterProxyModel;
struct CheckRow;

// The checked list as a file takes it: the rows the table shows, in its order, under the table's headers.
namespace ListCheckExport
{
// `filter` names the verdict filter in force, empty for none.
ListExport::Table table(const std::vector<CheckRow>& rows, const QSortFilterProxyModel& shown,
                        const QDateTime& checkedAt, const QString& filter);
} // namespace ListCheckExport
