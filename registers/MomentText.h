#pragma once

#include <QDateTime>
#include <QString>

// A moment as the program's documents state it: "16.12.2026 09:40:12 UTC+03:00", in the moment's own
// time zone, so that a reader elsewhere knows when it was. Empty for an invalid moment.
namespace MomentText
{
QString withZone(const QDateTime& moment);
} // namespace MomentText
