#pragma once

#include "watchlist/Snapshot.h"

#include <QList>
#include <QString>

// How much a change weighs for the user, which decides its color.
enum class ChangeWeight
{
    Notice,  // worth knowing: another activity code
    Warning, // worth a look: a rename, a move, new events, another state
    Stop,    // the partner is ending or gone: liquidation, bankruptcy, exclusion
};

struct SnapshotChange
{
    ChangeWeight weight = ChangeWeight::Notice;
    QString text; // a short line in Russian: "переименован: «А» → «Б»"
};

// What changed between two checks of the same number that both answered. A failed check is never
// compared: it is no "no change".
namespace SnapshotChanges
{
QList<SnapshotChange> between(const Snapshot& before, const Snapshot& after);

// The lines joined with "; ", heaviest first.
QString text(const QList<SnapshotChange>& changes);
// The heaviest weight named in a text made by text(); Notice when it names none.
ChangeWeight weightOf(const QString& changesText);
} // namespace SnapshotChanges
