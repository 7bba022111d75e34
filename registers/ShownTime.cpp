/*
 * Formats days and moments with fixed patterns, so the system locale does not change their order
 * or separators.
 */
#include "registers/ShownTime.h"

namespace ShownTime
{
QString day(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString stamp(const QDateTime& moment)
{
    return moment.isValid() ? moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}
} // namespace ShownTime
