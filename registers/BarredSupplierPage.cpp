/*
 * Turns the body of one answer into supplier rows and page counts. The outer shape is checked
 * strictly and a mismatch throws, while inside a row an absent or unreadable member leaves its
 * field empty. Counts that are missing or out of range become -1, which the download takes as a
 * sign to go on page by page.
 */
#include "registers/BarredSupplierPage.h"

#include "platform/json/Json.h"
#include "platform/json/JsonFieldText.h"
#include "registers/JsonMembers.h"
#include "registers/MinskDay.h"

#include <optional>
#include <stdexcept>

namespace
{
// Without a whole number of milliseconds the day stays null.
QDate dayOf(const JsonMembers& members, const QString& name)
{
    const std::optional<qint64> msecs = members.wholeNumber(name);
    return msecs ? MinskDay::ofUtcMsecs(*msecs) : QDate();
}

BarredSupplier rowOf(const JsonRef& object)
{
    const JsonMembers members(object);
    BarredSupplier row;
    row.number = members.text(QStringLiteral("providerunp"));
    row.name = members.exactText(QStringLiteral("name"));
    row.state = members.text(QStringLiteral("state"));
    row.registerNumber = members.text(QStringLiteral("regnumber"));
    row.inclusionGrounds = members.text(QStringLiteral("baseincl"));
    row.removalGrounds = members.text(QStringLiteral("baseexcl"));
    row.added = dayOf(members, QStringLiteral("adddate"));
    row.removed = dayOf(members, QStringLiteral("deldate"));
    // Judged by the member itself, not by row.removed: a deldate that cannot be read leaves that
    // day null, yet the row counts as no longer barred.
    const JsonRef* removal = members.find(QStringLiteral("deldate"));
    row.barred = removal == nullptr || removal->isNull();
    row.id = members.text(QStringLiteral("uuid"));
    row.chainId = members.text(QStringLiteral("chainUuid"));
    return row;
}
} // namespace

namespace BarredSupplierReader
{
BarredSupplierPage read(int status, const QByteArray& body)
{
    // The reasons thrown are UTF-8, since the download reads what() back with fromUtf8.
    if (status != 200)
        throw std::runtime_error(QStringLiteral("ответ со статусом %1").arg(status).toStdString());
    const std::optional<JsonValue> value = Json::parseStrictUtf8(body);
    if (!value)
        throw std::runtime_error("ответ не в формате JSON");
    if (!value->isObject())
        throw std::runtime_error("ответ не в ожидаемом формате");
    const JsonMembers members(*value);
    const JsonRef* content = members.find(QStringLiteral("content"));
    // A null content passes like an array; a missing one or another type throws.
    if (content == nullptr || !(content->isArray() || content->isNull()))
        throw std::runtime_error("ответ не в ожидаемом формате");
    BarredSupplierPage page;
    content->forEachElement([&](const JsonRef& element) {
        if (element.isObject())
            page.rows.append(rowOf(element));
    });
    const std::optional<qint64> pages = members.wholeNumber(QStringLiteral("totalPages"));
    // The range is checked before narrowing to int: 1000001 becomes -1, while 20000 is passed on
    // and then exceeds the download's MaxPages.
    page.totalPages = pages && *pages >= 0 && *pages <= 1000000 ? int(*pages) : -1;
    const std::optional<qint64> rows = members.wholeNumber(QStringLiteral("totalElements"));
    page.totalRows = rows && *rows >= 0 ? *rows : -1;
    return page;
}
} // namespace BarredSupplierReader
