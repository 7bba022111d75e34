#pragma once

#include "registers/BarredSupplierIndex.h"
#include "registers/LicenceAnswer.h"
#include "registers/Partner.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"
#include "registers/Verdict.h"
#include "watchstore/Snapshot.h"

#include <QList>

// One check of a watched number: the taxpayer register's record, the state register's short card (the
// current name), base card (state, dates and a liquidation decision), seat, activity and event journal,
// read into a Partner, and the licence register's licences; and the snapshot they make.
namespace WatchCalls
{
// The state register's calls of a check, besides the taxpayer register's one.
QList<RegisterCall> registerCalls();

// Every call a check makes for one number: the taxpayer register's, the state register's and the licence
// register's.
int callsPerNumber();

// The facts a check compares; an answer that could not be had is named in its failure.
Snapshot snapshotOf(const Partner& partner);
// The snapshot of the answers, read by PartnerReader.
Snapshot snapshotOf(const TaxAnswer& tax, const QList<RegisterAnswer>& answers);

// The number's barring from public procurement as the copy of the register of barred suppliers has it;
// left unknown when no copy could be had.
void takeBarring(Snapshot& snapshot, const BarredSupplierIndex& index, const QString& number);

// The licence register's answer; the licences left unknown when it could not be had.
void takeLicences(Snapshot& snapshot, const LicenceAnswer& answer);

// The taxpayer register's state in a snapshot.
TaxStatus taxStatusOf(const Snapshot& snapshot);
// The verdict of a snapshot that did not fail.
Verdict verdictOf(const Snapshot& snapshot);
} // namespace WatchCalls
