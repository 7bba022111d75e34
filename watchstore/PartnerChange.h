#pragma once

#include "watchstore/SnapshotChange.h"

#include <QList>
#include <QString>

// One change a check found at a watched partner, as a pass over the list hands it on to be told.
struct PartnerChange
{
    QString number;
    QString name;
    SnapshotChange change;
};
