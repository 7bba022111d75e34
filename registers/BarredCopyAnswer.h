#pragma once

#include "registers/BarredSupplier.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the program's copy of the register of barred suppliers says of one number, for its dossier.
struct BarredCopyAnswer
{
    QList<BarredSupplier> rows; // the number's rows, still barred first
    QDateTime takenAt;          // when the copy was taken; null when no copy could be had
    QString address;            // where the copy is taken from
    QString problem;            // why no copy could be had

    bool hasCopy() const { return takenAt.isValid(); }
};
