#pragma once

#include "listcheck/TaxpayerStatus.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The outcome of one row of a list check.
enum class Verdict
{
    Pending,       // not yet answered
    InvalidNumber, // wrong check digit, never sent
    NotChecked,    // the check was cancelled before the row was done
    Error,
    Active,
    Winding,  // in liquidation, reorganisation or bankruptcy
    Closed,   // excluded from the register or liquidated
    NotFound, // in neither register
    NotInStateRegister,
    NotInTaxRegister,
    Undetermined, // found, but with a status that says neither
};

namespace Verdicts
{
// From both answers; `registerCode` is the state register's status code, empty when the number is not
// there. Codes 3, 4 and 5 or a tax status in liquidation give Winding; code 2 or a liquidated tax
// status Closed, which outweighs Winding.
Verdict of(TaxStatus tax, bool inStateRegister, const QString& registerCode);

// The text of the verdict column; an error reads "ошибка: <message>".
QString text(Verdict verdict, const QString& errorMessage = QString());

// The color the result list gives the same status, when it gives one.
std::optional<quint32> color(Verdict verdict);

// Whether the verdict counts as "flagged" in the window's counts.
bool isFlagged(Verdict verdict);
} // namespace Verdicts
