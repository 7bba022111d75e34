/*
 * Sorts one answer of the register into three outcomes: a filled `RegisterInfo`, an empty one for
 * a number that is not there, or an exception for an answer that cannot be read. `read` judges the
 * status first and the body second, then hands a single JSON object to `readHit`, which copies the
 * members it knows.
 */
#include "listcheck/RegisterShortInfo.h"

#include "platform/json/Json.h"
#include "platform/json/JsonFieldText.h"

namespace
{
// Members may come in any order and unknown ones are passed over; a missing one leaves its field
// empty. `found` is set for any object, even `{}`.
void readHit(const JsonRef& hit, RegisterInfo& info)
{
    hit.forEachMember([&info](QStringView name, const JsonRef& value) {
        if (name == u"ngrn")
            info.number = JsonFieldText::of(value);
        else if (name == u"vnaim")
            info.name = JsonFieldText::of(value);
        else if (name == u"vn")
            info.shortName = JsonFieldText::of(value);
        else if (name == u"dfrom")
            info.from = JsonFieldText::of(value);
        else if (name == u"dto")
            info.to = JsonFieldText::of(value);
        else if (name == u"nsi00219")
            value.forEachMember([&info](QStringView inner, const JsonRef& field) {
                if (inner == u"nksost")
                    info.statusCode = JsonFieldText::of(field);
                else if (inner == u"vnsostk")
                    info.statusText = JsonFieldText::of(field);
            });
    });
    info.found = true;
}
} // namespace

namespace RegisterShortInfo
{
RegisterInfo read(int status, const QByteArray& body)
{
    RegisterInfo info;
    // The service answers 400 for a number it does not know, some proxies 404 or 204.
    if (status == 204 || status == 400 || status == 404)
        return info;
    // 400 and 404 have returned by now, so this throws for, say, 302 or 403.
    if (status < 200 || status >= 300)
        throw std::runtime_error(QStringLiteral("ответ со статусом %1").arg(status).toStdString());
    if (body.trimmed().isEmpty())
        return info;
    QByteArray text = body;
    // Removes the three bytes of a UTF-8 byte order mark, so that the parser starts at the JSON
    // itself.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const std::optional<JsonValue> value = Json::parseStrictUtf8(text);
    if (!value)
        throw std::runtime_error("ответ не в формате JSON");
    if (value->isNull())
        return info;
    if (value->isObject()) {
        readHit(*value, info);
    } else if (value->isArray()) {
        if (value->empty())
            return info;
        // Further elements are ignored, whatever they hold.
        const JsonRef first = value->at(0);
        if (!first.isObject())
            throw std::runtime_error("ответ не в ожидаемом формате");
        readHit(first, info);
    } else {
        throw std::runtime_error("ответ не в ожидаемом формате");
    }
    return info;
}
} // namespace RegisterShortInfo
