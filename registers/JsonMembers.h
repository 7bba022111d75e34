#pragma once

#include "platform/json/JsonValue.h"

#include <QHash>
#include <QString>

#include <optional>

// The members of one JSON object by name, for readers of services that name their members but may leave
// any of them out. Valid while the document of the object lives.
class JsonMembers
{
public:
    explicit JsonMembers(const JsonRef& object);

    // Null when the object has no such member.
    const JsonRef* find(const QString& name) const;
    // A text, number or boolean as JsonFieldText writes it, without the blanks around it; empty for a
    // member missing, null, an object or an array.
    QString text(const QString& name) const;
    // The same with the blanks around it kept, for a text shown as the service wrote it.
    QString exactText(const QString& name) const;
    // A whole number given as a number or as its digits in a text; none for anything else.
    std::optional<qint64> wholeNumber(const QString& name) const;
    // The members of a member that is an object; none when it is missing or no object.
    std::optional<JsonMembers> object(const QString& name) const;

private:
    QHash<QString, JsonRef> m_members;
};
