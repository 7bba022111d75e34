#pragma once

#include "registers/BarredSupplier.h"

#include <QByteArray>
#include <QList>

// One page of the register of barred suppliers: {content: [...], totalPages, totalElements}.
struct BarredSupplierPage
{
    QList<BarredSupplier> rows;
    int totalPages = -1;   // -1 when the page does not say
    qint64 totalRows = -1; // totalElements; -1 when not said
};

namespace BarredSupplierReader
{
// Reads a page. Rows that are no objects are passed over; a member missing reads as empty. Throws
// std::runtime_error with the reason in Russian for a status other than 200, or a body that is no such
// JSON object.
BarredSupplierPage read(int status, const QByteArray& body);
} // namespace BarredSupplierReader
