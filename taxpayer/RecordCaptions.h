#pragma once

#include <QStringList>

namespace TaxpayerRecord
{
// The captions of the record's ten rows on "Налоговая", top to bottom, as the window shows them.
QStringList captions();
} // namespace TaxpayerRecord
