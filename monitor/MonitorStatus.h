#pragma once

#include "MonitorSetup.h"

#include <QTextStream>

// `vectris-monitor status`: where the last pass stands, told without asking the registers anything: its
// day, the numbers it checked and those that failed, a pass cut off, what the monitor's last run did
// (MonitorRecord) and when the next pass has a new day to read. 0, or 2 when the list cannot be read.
namespace MonitorStatus
{
int run(const MonitorSetup& setup, bool json, QTextStream& out, QTextStream& err);
} // namespace MonitorStatus
