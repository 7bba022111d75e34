#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Days and times as the program's own windows show them, the same everywhere: "16.12.2026", and
// "16.12.2026 21:33" in the user's time zone. Documents that must say when (reports, exports) state the
// zone too (MomentText).
namespace ShownTime
{
// Empty for an invalid day.
QString day(const QDate& date);
// In the user's time zone; empty for an invalid moment.
QString stamp(const QDateTime& moment);
} // namespace ShownTime
