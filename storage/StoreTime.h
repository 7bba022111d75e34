#pragma once

#include <QDateTime>
#include <QVariant>

// A time as the store keeps it: milliseconds since the epoch, NULL for none.
namespace StoreTime
{
inline QVariant toColumn(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QMetaType::fromType<qint64>());
}

// In UTC: turning ten thousand times into local ones would take longer than reading the list.
inline QDateTime fromColumn(const QVariant& column)
{
    return column.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(column.toLongLong(), Qt::UTC);
}
} // namespace StoreTime
