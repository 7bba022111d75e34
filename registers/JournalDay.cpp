#include "registers/JournalDay.h"

#include "platform/json/Json.h"
#include "platform/json/JsonFieldText.h"

#include <algorithm>
#include <optional>

namespace
{
// The entity a row of the journal is of: its ngrn, a number or its digits in a text. None for a row that
// is no object or names no entity.
std::optional<QString> numberOf(const JsonRef& row)
{
    if (!row.isObject())
        return std::nullopt;
    QString number;
    bool named = false;
    row.forEachMember([&](QStringView name, const JsonRef& value) {
        if (name == u"ngrn" && (value.isString() || value.isNumber())) {
            number = JsonFieldText::of(value).trimmed();
            named = true;
        }
    });
    if (!named || number.isEmpty() || number.size() > 12
        || !std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return number;
}

// The rows of a 200 answer; the day is left untrusted unless every row names its entity. A body of
// another shape, a lone object among them, may be a day cut down to one row or no journal at all, and a
// row without its number may have been of any entity on the list: neither can tell that a number had
// no events.
void readRows(const QByteArray& body, JournalDay& result)
{
    const std::optional<JsonValue> value = Json::parseStrictUtf8(body);
    if (!value) {
        result.distrust = QStringLiteral("ответ не в формате JSON");
        return;
    }
    if (!value->isArray()) {
        result.distrust = QStringLiteral("ответ не в ожидаемом формате: не список строк журнала");
        return;
    }
    int unnamed = 0;
    value->forEachElement([&](const JsonRef& row) {
        ++result.rows;
        if (const std::optional<QString> number = numberOf(row))
            result.numbers.insert(*number);
        else
            ++unnamed;
    });
    if (unnamed > 0) {
        result.distrust = QStringLiteral("в ответе %1 из %2 строк без учётного номера").arg(unnamed).arg(result.rows);
        result.numbers.clear();
    }
}
} // namespace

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
    if (!result.trusted() || answer.status == 204)
        return result;
    readRows(answer.body, result);
    if (result.trusted() && result.rows >= JournalDay::rowLimit)
        result.distrust = QStringLiteral("в ответе %1 строк: он может быть неполным").arg(result.rows);
    return result;
}
} // namespace JournalDayReader
