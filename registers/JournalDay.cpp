#include "registers/JournalDay.h"

#include "registers/RegisterRows.h"

#include <algorithm>

namespace JournalDayReader
{
JournalDay read(const QDate& day, const ServiceAnswer& answer)
{
    JournalDay result;
    result.day = day;
    result.answered = answer.answered();
    result.distrust = ServiceCall::failureOf(answer);
    if (!result.trusted())
        return result;
    // Only 200 and 204 answer the question; a 200 without a body is a hiccup the service is known for.
    if (answer.status != 200 && answer.status != 204)
        result.distrust = QStringLiteral("ответ со статусом %1").arg(answer.status);
    else if (answer.status == 200 && answer.body.trimmed().isEmpty())
        result.distrust = QStringLiteral("пустой ответ");
    if (!result.trusted())
        return result;
    try {
        const RegisterRows rows = RegisterRowReader::read(answer.status, answer.body);
        result.rows = int(rows.rows.size());
        for (const RegisterRow& row : rows.rows) {
            // A number given as a number reads as its digits; anything else names no entity.
            const QString number = row.text(QStringLiteral("ngrn")).trimmed();
            if (!number.isEmpty() && number.size() <= 12
                && std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit(); }))
                result.numbers.insert(number);
        }
    } catch (const std::exception& failure) {
        result.distrust = QString::fromUtf8(failure.what());
        result.numbers.clear();
        return result;
    }
    if (result.rows >= JournalDay::rowLimit)
        result.distrust = QStringLiteral("в ответе %1 строк: он может быть неполным").arg(result.rows);
    return result;
}
} // namespace JournalDayReader
