#pragma once

#include "lists/ListExport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class QSortFilterProxyModel;
struct CheckRow;

// The checked list as a file takes it: the rows the table shows, in its order, under the table's headers.
namespace ListCheckExport
{
// `filter` names the verdict filter in force, empty for none. The list's own columns (`columns`, of a
// table file) follow the program's, in their order, each row with its own cells.
ListExport::Table table(const std::vector<CheckRow>& rows, const QStringList& columns,
                        const QSortFilterProxyModel& shown, const QDateTime& checkedAt, const QString& filter);
} // namespace ListCheckExport
