#pragma once

#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"
#include "registers/Verdict.h"
#include "watchlist/Snapshot.h"

#include <QList>

// One check of a watched number: the taxpayer register's record and the state register's short card,
// seat, activity and event journal, and what they make together.
namespace WatchCalls
{
// The state register's calls of a check, besides the taxpayer register's one.
QList<RegisterCall> registerCalls();

// The snapshot of the answers; an answer that could not be had is named in its failure.
Snapshot snapshotOf(const TaxAnswer& tax, const QList<RegisterAnswer>& answers);

// The taxpayer register's state in a snapshot.
TaxStatus taxStatusOf(const Snapshot& snapshot);
// The verdict of a snapshot that did not fail.
Verdict verdictOf(const Snapshot& snapshot);
} // namespace WatchCalls
