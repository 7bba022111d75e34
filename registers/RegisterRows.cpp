/*
 * Turns a register's JSON answer into flat rows of text and picks the row in force among them. The
 * status is judged first, then the body is parsed, and each object found becomes one row. An
 * unusable answer ends in an exception, so callers can tell it from an empty one.
 */
#include "registers/RegisterRows.h"

#include "platform/json/Json.h"
#include "platform/json/JsonFieldText.h"

#include <stdexcept>

namespace
{
// Recurses into nested objects, lengthening the prefix: {"nsi00219":{"nksost":"1"}} gives the
// member "nsi00219.nksost" with the text "1". An empty nested object leaves no member.
void flatten(const JsonRef& object, const QString& prefix, RegisterRow& row)
{
    object.forEachMember([&](QStringView name, const JsonRef& value) {
        const QString member = prefix + name.toString();
        if (value.isObject())
            flatten(value, member + QLatin1Char('.'), row);
        else
            row.set(member, JsonFieldText::of(value));
    });
}

RegisterRow rowOf(const JsonRef& object)
{
    RegisterRow row;
    flatten(object, QString(), row);
    return row;
}
} // namespace

bool RegisterRow::isCurrent() const
{
    // A missing dto reads as empty text, so it counts as no end date.
    return text(QStringLiteral("cact")).trimmed() == u"+" && text(QStringLiteral("dto")).trimmed().isEmpty();
}

namespace RegisterRowReader
{
RegisterRows read(int status, const QByteArray& body)
{
    RegisterRows result;
    // The service answers 204 for a number it does not know, 400 on the short card, some proxies 404.
    if (status == 204 || status == 400 || status == 404)
        return result;
    // Has to follow the check above, or 400 and 404 would throw instead of meaning nothing
    // registered.
    if (status < 200 || status >= 300)
        throw std::runtime_error(QStringLiteral("ответ со статусом %1").arg(status).toStdString());
    if (body.trimmed().isEmpty())
        return result;
    const std::optional<JsonValue> value = Json::parseStrictUtf8(body);
    if (!value)
        throw std::runtime_error("ответ не в формате JSON");
    if (value->isNull())
        return result;
    if (value->isObject()) {
        result.rows.append(rowOf(*value));
    } else if (value->isArray()) {
        // Tested after the walk: one number or string among the elements rejects the whole answer,
        // while nulls are skipped.
        bool wrongElement = false;
        value->forEachElement([&](const JsonRef& element) {
            if (element.isObject())
                result.rows.append(rowOf(element));
            else if (!element.isNull())
                wrongElement = true;
        });
        if (wrongElement)
            throw std::runtime_error("ответ не в ожидаемом формате");
    } else {
        throw std::runtime_error("ответ не в ожидаемом формате");
    }
    // [null] leaves no rows and so counts as nothing registered; {} makes one row without members
    // and does not.
    result.nothingRegistered = result.rows.isEmpty();
    return result;
}

int currentIndex(const QList<RegisterRow>& rows)
{
    // Notes that a row carries cact at all, whatever its value. With cact "-" in two rows and dto
    // filled only in the first, the result is 1.
    bool anyMarked = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].isCurrent())
            return i;
        anyMarked = anyMarked || rows[i].has(QStringLiteral("cact"));
    }
    if (rows.isEmpty() || !anyMarked)
        return rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].text(QStringLiteral("dto")).trimmed().isEmpty())
            return i;
    }
    return 0;
}
} // namespace RegisterRowReader
