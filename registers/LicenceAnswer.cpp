/*
 * Turns the licence register's HTTP answer into a LicenceAnswer. The reader settles what the call
 * and its status already decide, then has the body parsed, its shape checked, the items of other
 * holders dropped and the facts of each remaining item copied. A body of the wrong shape travels
 * as an exception carrying the text to show, which becomes the answer's error. A member missing
 * from one item only leaves its field empty.
 */
#include "registers/LicenceAnswer.h"

#include "platform/json/Json.h"
#include "registers/JsonMembers.h"
#include "registers/MinskDay.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace
{
// Names a licence's status and dates might be given under; none is known for certain, so only a member
// that is there is read.
const std::initializer_list<const char*> StatusNames = {"status", "statusName", "state", "licenseStatus"};
const std::initializer_list<const char*> IssuedNames = {"issueDate", "dateIssue", "issuedDate", "decisionDate"};
const std::initializer_list<const char*> FromNames = {"startDate", "dateStart", "validFrom", "beginDate"};
const std::initializer_list<const char*> ToNames = {"endDate", "dateEnd", "validTo", "expirationDate"};

// A status as a text, or an object with its name.
QString statusOf(const JsonMembers& item)
{
    // The order of the names is their priority: the first that yields a text wins. An object
    // without a usable name does not end the search, so {"status": {}, "state": "x"} gives "x".
    for (const char* name : StatusNames) {
        const QString key = QString::fromLatin1(name);
        if (const std::optional<JsonMembers> object = item.object(key)) {
            QString text = object->text(QStringLiteral("name"));
            if (!text.isEmpty())
                return text;
        } else if (QString text = item.text(key); !text.isEmpty()) {
            return text;
        }
    }
    return QString();
}

// A date as milliseconds since 1970 UTC, or as a text the registers write dates in.
QDate dateOf(const JsonMembers& item, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString key = QString::fromLatin1(name);
        const JsonRef* value = item.find(key);
        if (value == nullptr)
            continue;
        // Stays null when the value cannot be read as a date, and the loop then tries the next
        // name, so an unreadable "issueDate" does not hide a good "dateIssue".
        QDate day;
        if (value->isNumber()) {
            // The moment is turned into Minsk's day, not UTC's: 1045087200000 is 22:00 UTC on 12
            // February 2003 and gives 13 February.
            if (const std::optional<qint64> msecs = item.wholeNumber(key))
                day = MinskDay::ofUtcMsecs(*msecs);
        } else if (value->isString()) {
            day = MinskDay::of(value->string());
            // The dotted form is tried second, because MinskDay::of takes only year-first stamps
            // and returns a null date for "13.02.2003".
            if (!day.isValid())
                day = QDate::fromString(value->string().trimmed(), QStringLiteral("dd.MM.yyyy"));
        }
        if (day.isValid())
            return day;
    }
    return QDate();
}

Licence licenceOf(const ServiceAddresses& addresses, const JsonMembers& item)
{
    Licence licence;
    licence.id = item.text(QStringLiteral("id"));
    licence.number = item.text(QStringLiteral("generatedNumber"));
    if (const std::optional<JsonMembers> activity = item.object(QStringLiteral("reActivityType"))) {
        licence.activityCode = activity->text(QStringLiteral("code"));
        licence.activityName = activity->text(QStringLiteral("name"));
    }
    if (const std::optional<JsonMembers> holder = item.object(QStringLiteral("licenseHolder")))
        licence.holderName = holder->text(QStringLiteral("name"));
    // The page address is built from the id, so without one the link stays empty.
    if (!licence.id.isEmpty())
        licence.link = addresses.licencePage(licence.id);
    licence.status = statusOf(item);
    licence.issued = dateOf(item, IssuedNames);
    licence.validFrom = dateOf(item, FromNames);
    licence.validTo = dateOf(item, ToNames);
    return licence;
}

QList<Licence> licencesOf(const ServiceAddresses& addresses, const QString& number, const QByteArray& body)
{
    const std::optional<JsonValue> value = Json::parseStrictUtf8(body);
    if (!value)
        throw std::runtime_error("ответ не в формате JSON");
    if (!value->isObject())
        throw std::runtime_error("ответ не в ожидаемом формате");
    const JsonMembers members(*value);
    const JsonRef* items = members.find(QStringLiteral("items"));
    // A null list is accepted like an array, while a body without "items" is an error: otherwise
    // an answer of another shape would pass for a register that holds no licences.
    if (items == nullptr || !(items->isArray() || items->isNull()))
        throw std::runtime_error("ответ не в ожидаемом формате");
    QList<Licence> licences;
    items->forEachElement([&](const JsonRef& element) {
        if (!element.isObject())
            return;
        const JsonMembers item(element);
        // The search by number is the register's own; a holder of another number is not this partner.
        if (const std::optional<JsonMembers> holder = item.object(QStringLiteral("licenseHolder"))) {
            const QString holderNumber = holder->text(QStringLiteral("unp"));
            // Only a holder number that is given and differs drops the item; an item without one
            // is kept, as nothing speaks against it.
            if (!holderNumber.isEmpty() && holderNumber != number)
                return;
        }
        licences.append(licenceOf(addresses, item));
    });
    return licences;
}
} // namespace

namespace LicenceReader
{
LicenceAnswer read(const ServiceAddresses& addresses, const QString& number, const ServiceAnswer& answer)
{
    LicenceAnswer result;
    result.source = answer;
    result.error = ServiceCall::failureOf(answer);
    // A failed call is reported before the status is looked at, so its own reason is shown and not
    // a remark about the status.
    if (!result.error.isEmpty())
        return result;
    // 204 means no content: a valid answer without licences. It has to leave here, since the next
    // check would make it an error.
    if (answer.status == 204)
        return result;
    if (answer.status != 200) {
        result.error = QStringLiteral("ответ со статусом %1").arg(answer.status);
        return result;
    }
    try {
        // The list is assigned only once the whole body has been read, so a failure halfway leaves
        // no partial licences beside the error.
        result.licences = licencesOf(addresses, number, answer.body);
    } catch (const std::exception& failure) {
        result.error = QString::fromUtf8(failure.what());
    }
    return result;
}
} // namespace LicenceReader
