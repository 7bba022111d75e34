#include "registers/MinskDay.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

namespace
{
// Digits at [from, from + count) as a number; -1 when any is not a digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Minsk's offset from UTC at a moment, in seconds. Lists of many hits share few moments (midnights), so
// the zone is asked once per hour of UTC.
int minskOffsetAt(qint64 utcSeconds)
{
    static const QTimeZone minsk("Europe/Minsk");
    constexpr qint64 permanentUtcPlus3Since = 1301184000; // 2011-03-27 00:00 UTC, clocks forward for good
    if (utcSeconds >= permanentUtcPlus3Since || !minsk.isValid())
        return 3 * 3600;
    static QMutex mutex;
    static QHash<qint64, int> byHour;
    const qint64 hour = utcSeconds / 3600;
    QMutexLocker lock(&mutex);
    const auto known = byHour.constFind(hour);
    if (known != byHour.cend())
        return *known;
    const int offset = minsk.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC));
    byHour.insert(hour, offset);
    return offset;
}

// The zone's offset of "Z", "+03:00", "+0300" or "+03" at `at`, in seconds; false when it is none of them.
bool zoneOffset(QStringView zone, int& seconds)
{
    if (zone == u"Z" || zone == u"z") {
        seconds = 0;
        return true;
    }
    if (zone.size() < 3 || (zone[0] != u'+' && zone[0] != u'-'))
        return false;
    const int hours = digits(zone, 1, 2);
    int minutes = 0;
    if (zone.size() == 6 && zone[3] == u':')
        minutes = digits(zone, 4, 2);
    else if (zone.size() == 5)
        minutes = digits(zone, 3, 2);
    else if (zone.size() != 3)
        return false;
    if (hours < 0 || minutes < 0)
        return false;
    seconds = (hours * 3600 + minutes * 60) * (zone[0] == u'-' ? -1 : 1);
    return true;
}

QDate dayOfUtcSeconds(qint64 utcSeconds)
{
    const qint64 minskSeconds = utcSeconds + minskOffsetAt(utcSeconds);
    return QDate(1970, 1, 1).addDays(minskSeconds >= 0 ? minskSeconds / 86400 : (minskSeconds - 86399) / 86400);
}
} // namespace

namespace MinskDay
{
QDate of(QStringView stamp)
{
    stamp = stamp.trimmed();
    const QDate date(digits(stamp, 0, 4), digits(stamp, 5, 2), digits(stamp, 8, 2));
    if (stamp.size() < 10 || stamp[4] != u'-' || stamp[7] != u'-' || !date.isValid())
        return QDate();
    if (stamp.size() == 10)
        return date;
    if (stamp[10] != u'T' && stamp[10] != u' ')
        return QDate();
    const int hours = digits(stamp, 11, 2);
    const int minutes = digits(stamp, 14, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || stamp.size() < 16 || stamp[13] != u':')
        return QDate();
    // Seconds and their fraction do not move the day; the zone follows them.
    qsizetype zoneStart = 16;
    while (zoneStart < stamp.size()
           && (stamp[zoneStart].isDigit() || stamp[zoneStart] == u':' || stamp[zoneStart] == u'.'
               || stamp[zoneStart] == u','))
        ++zoneStart;
    if (zoneStart == stamp.size())
        return date; // Minsk's own time
    int offset = 0;
    if (!zoneOffset(stamp.mid(zoneStart), offset))
        return QDate();
    const qint64 utcSeconds = QDate(1970, 1, 1).daysTo(date) * 86400 + hours * 3600 + minutes * 60 - offset;
    return dayOfUtcSeconds(utcSeconds);
}

QDate ofUtcMsecs(qint64 msecs)
{
    // Beyond the years a register's date can hold the arithmetic below would overflow.
    constexpr qint64 limit = qint64(400) * 366 * 86400 * 1000;
    if (msecs > limit || msecs < -limit)
        return QDate();
    return dayOfUtcSeconds(msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000);
}

QString isoText(QStringView stamp)
{
    const QDate day = of(stamp);
    return day.isValid() ? day.toString(Qt::ISODate) : stamp.toString();
}

QString text(QStringView stamp)
{
    const QDate day = of(stamp);
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : stamp.toString();
}
} // namespace MinskDay
