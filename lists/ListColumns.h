#pragma once

#include "lists/ListReader.h"
#include "lists/ListSheet.h"

// The user's own columns of a table a list was read from (Наименование, Сумма…), kept so that the
// check's result can be written back beside them.
namespace ListColumns
{
// Names the sheet's columns that hold something in the header row (`headerRow`, 0 for none) or in a
// row a number came from: by the header's text, else "Столбец B". Each entry gets its row's cells under
// those columns, in their order.
void attach(const ListSheet& sheet, int headerRow, ListContents& contents);
} // namespace ListColumns
