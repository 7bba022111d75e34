/*
 * Writes a moment in its own time zone and adds that zone's offset from UTC, computed here from
 * the offset in seconds.
 */
#include "registers/MomentText.h"

namespace MomentText
{
QString withZone(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    const int offset = moment.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    // The sign is written apart from the digits, because whole hours alone would lose it: an
    // offset of -1800 seconds is 30 minutes and gives "-00:30".
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" UTC")
           + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2")
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
} // namespace MomentText
