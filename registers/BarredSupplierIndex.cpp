/*
 * Groups the copy's rows by number once, when built, so that a lookup is one hash probe instead of
 * a walk over the register. The groups hold positions in the copy's row list, which therefore must
 * not change afterwards. The sort puts barred rows first, which lets isBarred read just the first
 * row of a group.
 */
#include "registers/BarredSupplierIndex.h"

#include <algorithm>

BarredSupplierIndex::BarredSupplierIndex(BarredSupplierCopy copy)
    : m_copy(std::move(copy))
{
    m_byNumber.reserve(m_copy.rows.size());
    for (int i = 0; i < m_copy.rows.size(); ++i) {
        const QString number = key(m_copy.rows.at(i).number);
        if (!number.isEmpty())
            m_byNumber[number].append(i);
    }
    const QList<BarredSupplier>& rows = m_copy.rows;
    for (QList<int>& indices : m_byNumber) {
        // A row barred since 2020 comes before one removed but added in 2024. Equal dates keep the
        // register's order, and a null date sorts last.
        std::stable_sort(indices.begin(), indices.end(), [&rows](int a, int b) {
            if (rows.at(a).barred != rows.at(b).barred)
                return rows.at(a).barred;
            return rows.at(a).added > rows.at(b).added;
        });
    }
}

QList<BarredSupplier> BarredSupplierIndex::lookUp(const QString& number) const
{
    QList<BarredSupplier> found;
    const auto indices = m_byNumber.constFind(key(number));
    if (indices == m_byNumber.cend())
        return found;
    found.reserve(indices->size());
    for (int index : *indices)
        found.append(m_copy.rows.at(index));
    return found;
}

bool BarredSupplierIndex::isBarred(const QString& number) const
{
    const auto indices = m_byNumber.constFind(key(number));
    return indices != m_byNumber.cend() && !indices->isEmpty() && m_copy.rows.at(indices->first()).barred;
}

// White space alone is dropped, letters stay: "19 12a" becomes "1912a".
QString BarredSupplierIndex::key(const QString& number)
{
    QString digits;
    digits.reserve(number.size());
    for (const QChar c : number) {
        if (!c.isSpace())
            digits += c;
    }
    return digits;
}
