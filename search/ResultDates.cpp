#include "search/ResultDates.h"

#include "platform/table/MemTable.h"
#include "registers/MinskDay.h"

void showMinskDays(MemTable& table)
{
    for (const char* name : {"dfrom", "dto"}) {
        const int column = table.columnIndex(QString::fromLatin1(name));
        if (column < 0)
            continue;
        for (int row = 0; row < table.rowCount(); ++row) {
            // A day alone is already what is shown.
            if (table.text(row, column).size() <= 10)
                continue;
            const QString day = MinskDay::isoText(table.text(row, column));
            table.setValue(row, column, day);
        }
    }
}
