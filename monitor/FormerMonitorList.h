#pragma once

#include "storage/StoreLocation.h"

#include <QString>

// vectris-monitor once kept a list of its own (ProgramFiles::formerMonitorDatabaseFile) that the window
// never saw. Where the list is the program's own file and that file is not there yet, the monitor's
// former list becomes it, moved whole; where both are there, nothing is moved or merged, and the user
// is told where the former one lies.
namespace FormerMonitorList
{
// What to tell the user; empty when there is nothing.
QString adopt(const StoreLocation& location);
} // namespace FormerMonitorList
