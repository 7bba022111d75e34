#pragma once

#include "storage/StoreLocation.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

// What the monitor's last `check` did, kept in the program's data folder (ProgramFiles::
// monitorRecordFile) for `vectris-monitor status`: when it ran, on which list, and its summary (a pass's
// counts, or why it could not run). A timer's run is otherwise told only in the system's journal.
struct MonitorRecord
{
    QDateTime ranAt;
    QString location;    // StoreLocations::describe of the list it ran on
    QJsonObject summary; // PassSummary::ofPass or ofFailure

    // Writes the record for a run on `location` now; gives why it could not, empty when written.
    static QString keep(const StoreLocation& location, const QJsonObject& summary);
    // The last run's record where it was on `location`; none when there is none or it is of another list.
    static std::optional<MonitorRecord> read(const StoreLocation& location);
};
