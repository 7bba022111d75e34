#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// The state register gives its dates as UTC stamps of midnight in Minsk: "2003-02-12T22:00:00.000+00:00"
// is 13 February 2003 (Minsk was UTC+2 then, UTC+3 since 2011). Every date of the register that the
// program shows is turned into that day here; a stamp's first ten characters are the day before.
namespace MinskDay
{
// The calendar day in Minsk of a stamp with a time; a date without a time ("2003-02-13") as given.
// Invalid for any other text. A stamp without a zone is read as Minsk's own time.
QDate of(QStringView stamp);

// The calendar day in Minsk of a moment given as milliseconds since 1970 UTC, as the procurement
// register gives its dates.
QDate ofUtcMsecs(qint64 msecs);

// The day as "yyyy-MM-dd"; a text that is no date stays as it is.
QString isoText(QStringView stamp);
// The day as "dd.MM.yyyy"; a text that is no date stays as it is.
QString text(QStringView stamp);
} // namespace MinskDay
