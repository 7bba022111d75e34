#pragma once

#include "registers/BarredSupplier.h"

#include <QHash>
#include <QList>
#include <QString>

// A copy of the register of barred suppliers looked up by number: every row of the number, those of
// suppliers still barred first.
class BarredSupplierIndex
{
public:
    BarredSupplierIndex() = default;
    explicit BarredSupplierIndex(BarredSupplierCopy copy);

    const BarredSupplierCopy& copy() const { return m_copy; }
    int numberCount() const { return int(m_byNumber.size()); }

    // The number's rows: still barred first, then the past ones, each the latest added first. Blanks in
    // the number are passed over.
    QList<BarredSupplier> lookUp(const QString& number) const;
    // Any row of the number is still in force.
    bool isBarred(const QString& number) const;

    // The number without blanks, as the index keys it.
    static QString key(const QString& number);

private:
    BarredSupplierCopy m_copy;
    QHash<QString, QList<int>> m_byNumber; // rows of m_copy, in lookUp's order
};
