#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the taxpayer register says of a number, read with the extraction of the number lookup.
struct TaxRecord
{
    bool found = false;
    QString number;        // VUNP
    QString shortName;     // VNAIMK, its first two quote entities decoded
    QString statusText;    // VKODS
    QString statusChanged; // DLIKV
    QString statusCode;    // CKODSOST, "-" when the answer has none
};

enum class TaxStatus
{
    NotFound,
    Active,
    InLiquidation,
    Liquidated,
    Unknown,
};

namespace TaxpayerStatus
{
// The record of an answer below status 500; statuses from 300 up mean "not found", as in the lookup.
TaxRecord read(int status, const QString& answer);

// From CKODSOST where it holds a known code (1 active, M or Z in liquidation, L liquidated), else
// from the VKODS text.
TaxStatus of(const TaxRecord& record);

// The colour of the state register's state of the same kind; none for a state that says neither.
std::optional<quint32> colorOf(TaxStatus status);
} // namespace TaxpayerStatus
