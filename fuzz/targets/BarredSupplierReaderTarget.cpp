#include "fuzz/targets/FuzzTargets.h"

#include "registers/BarredSupplierIndex.h"
#include "registers/BarredSupplierPage.h"

#include <stdexcept>

namespace FuzzTargets
{
void barredSupplierReader(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    BarredSupplierPage page;
    try {
        page = BarredSupplierReader::read(200, body);
    } catch (const std::runtime_error&) {
        return; // a page that cannot be read says why; nothing else may escape
    }
    FUZZ_CHECK(page.totalPages >= -1);
    FUZZ_CHECK(page.totalRows >= -1);
    BarredSupplierCopy copy;
    for (const BarredSupplier& row : page.rows) {
        // A day read is a real day or none; a row taken off is no longer barred.
        FUZZ_CHECK(row.added.isNull() || row.added.isValid());
        FUZZ_CHECK(row.removed.isNull() || row.removed.isValid());
        FUZZ_CHECK(!row.removed.isValid() || !row.barred);
        FUZZ_CHECK(row.number == row.number.trimmed());
        copy.rows.append(row);
    }
    const BarredSupplierIndex index(copy);
    for (const BarredSupplier& row : page.rows) {
        if (!BarredSupplierIndex::key(row.number).isEmpty())
            FUZZ_CHECK(!index.lookUp(row.number).isEmpty());
    }
}
} // namespace FuzzTargets
