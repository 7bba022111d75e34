/*
 * Indexes the members of one JSON object by name when built and answers each later question from
 * that index. The readers all go through find, then check the kind of value before converting it,
 * so a member missing or of another kind comes back as an empty text or no value. A nested object
 * gets an index of its own.
 */
#include "registers/JsonMembers.h"

#include "platform/json/JsonFieldText.h"

#include <cmath>
#include <limits>

JsonMembers::JsonMembers(const JsonRef& object)
{
    object.forEachMember([this](QStringView name, const JsonRef& value) {
        // The first of a repeated name, as the parser keeps it.
        if (!m_members.contains(name.toString()))
            m_members.insert(name.toString(), value);
    });
}

const JsonRef* JsonMembers::find(const QString& name) const
{
    const auto found = m_members.constFind(name);
    return found == m_members.cend() ? nullptr : &*found;
}

QString JsonMembers::text(const QString& name) const
{
    return exactText(name).trimmed();
}

QString JsonMembers::exactText(const QString& name) const
{
    const JsonRef* value = find(name);
    if (value == nullptr || value->isStructured())
        return QString();
    return JsonFieldText::of(*value);
}

std::optional<qint64> JsonMembers::wholeNumber(const QString& name) const
{
    const JsonRef* value = find(name);
    if (value == nullptr)
        return std::nullopt;
    if (value->isNumberUnsigned()) {
        // A qint64 ends at 9223372036854775807; a larger unsigned value would not survive the cast
        // below, so it counts as no number.
        if (value->unsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value->unsignedInteger());
    }
    if (value->isNumberInteger())
        return value->integer();
    if (value->isNumberFloat()) {
        const double number = value->floating();
        // Checked before the cast, since converting a double that is infinite, not a number or too
        // large for a qint64 is undefined. The bound of 1e17 lies well inside that range.
        if (!std::isfinite(number) || std::abs(number) > 1e17)
            return std::nullopt;
        return qint64(number);
    }
    if (value->isString()) {
        bool ok = false;
        const qint64 number = value->string().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<JsonMembers> JsonMembers::object(const QString& name) const
{
    const JsonRef* value = find(name);
    if (value == nullptr || !value->isObject())
        return std::nullopt;
    return JsonMembers(*value);
}
