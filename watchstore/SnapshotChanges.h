#pragma once

#include "watchstore/Snapshot.h"
#include "watchstore/SnapshotChange.h"

#include <QList>
#include <QString>

#include <optional>

// What changed between two checks of the same number that both answered. A failed check is never
// compared: it is no "no change".
namespace SnapshotChanges
{
// The changes, heaviest first.
QList<SnapshotChange> between(const Snapshot& before, const Snapshot& after);

// A change's short line in Russian: "переименован: «А» → «Б»".
QString describe(const SnapshotChange& change);
// The lines joined with "; ", a stop line marked "‼ " so that plain text shows its weight too.
QString text(const QList<SnapshotChange>& changes);
// The heaviest weight among the changes; Notice for none.
ChangeWeight heaviest(const QList<SnapshotChange>& changes);
// The color of a weight: Palette's stop and warning colors, none for a notice.
std::optional<quint32> color(ChangeWeight weight);
} // namespace SnapshotChanges
