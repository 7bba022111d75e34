#include "search/ResultDates.h"

#include "platform/table/MemTable.h"
#include "registers/MinskDay.h"
#include "search/StampDays.h"

#include <QDate>

namespace
{
// The day as "yyyy-MM-dd", as QDate writes it in ISO form; a text that is no date stays as it is.
// Written here digit by digit: QDate formats through a printf of its own.
void writeIsoDay(QStringView stamp, QString& out)
{
    const QDate day = MinskDay::of(stamp);
    if (!day.isValid() || day.year() < 1 || day.year() > 9999) {
        out = MinskDay::isoText(stamp);
        return;
    }
    out.resize(10);
    char16_t* text = reinterpret_cast<char16_t*>(out.data());
    const auto put = [&text](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
        text += digits;
    };
    put(day.year(), 4);
    *text++ = u'-';
    put(day.month(), 2);
    *text++ = u'-';
    put(day.day(), 2);
}
} // namespace

void showMinskDays(MemTable& table)
{
    QString day;
    for (const char* name : {"dfrom", "dto"}) {
        const int column = table.columnIndex(QString::fromLatin1(name));
        if (column < 0)
            continue;
        // Many hits share few days: each distinct stamp is turned into its day once, and the cells
        // with that stamp share the day's text.
        StampDays known;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QStringView stamp = table.text(row, column);
            // A day alone is already what is shown.
            if (stamp.size() <= 10)
                continue;
            if (const TextArena::Span* knownDay = known.find(stamp)) {
                table.setSpan(row, column, *knownDay);
                continue;
            }
            writeIsoDay(stamp, day);
            // The stamp's view goes stale once the table holds the day.
            const TextArena::Span stampSpan = table.span(row, column);
            table.setValue(row, column, day);
            known.keep(table.texts().view(stampSpan), table.span(row, column));
        }
    }
}
