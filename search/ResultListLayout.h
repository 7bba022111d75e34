#pragma once

#include "platform/binding/FillExpression.h"
#include "platform/listview/ListItemLayout.h"
#include "platform/table/MemTableColumn.h"

#include <QList>
#include <QString>

// The result list of the name search: the columns of its table (FDMemTable1), how the fill link
// carries them into the list's items, and how an item is drawn.
namespace ResultListLayout
{
// The nine fixed text columns, in order, each with its width in characters.
QList<MemTableColumn> tableColumns();

// The column that gives an item its own text.
QString displayFieldName();

// Column to item object.
QList<FillExpression> fillExpressions();

// Items 70 high; Text8 carries the status code and is never drawn; the whole name (Text2) is the
// tool tip of an item whose name does not fit.
ListItemLayout itemLayout();
} // namespace ResultListLayout
