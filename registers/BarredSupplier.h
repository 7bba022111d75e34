#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// One row of the register of suppliers barred from public procurement: one inclusion of a supplier,
// with its removal once it has been taken off. A supplier's rows over time share a chain id.
struct BarredSupplier
{
    QString number;           // providerunp, without the blanks around it
    QString name;             // as the register has it, blanks and quotes included
    QString state;            // the register's own word for the row
    QString registerNumber;   // regnumber
    QString inclusionGrounds; // baseincl
    QString removalGrounds;   // baseexcl
    QDate added;              // adddate, the day in Minsk
    QDate removed;            // deldate, the day in Minsk; null while barred or when unreadable
    bool barred = true;       // deldate is null: the supplier is still barred
    QString id;               // uuid
    QString chainId;          // chainUuid
};

// A copy of the whole register as it stood when it was taken: plain values, so that it can be kept and
// read back by a store.
struct BarredSupplierCopy
{
    QList<BarredSupplier> rows; // in the register's order
    QDateTime takenAt;          // when the first page was answered, UTC

    bool isEmpty() const { return takenAt.isNull(); }
};
