#pragma once

#include "registers/TaxpayerStatus.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What both registers together say of one number.
enum class Verdict
{
    Pending,       // not yet answered
    InvalidNumber, // wrong check digit, never sent
    NotChecked,    // the check was cancelled before the row was done
    Error,
    Active,
    Winding,   // in liquidation or bankruptcy
    Closed,    // excluded from the register, liquidated, or otherwise ceased
    Suspended, // its activity is suspended
    NotFound,  // in neither register
    NotInStateRegister,
    NotInTaxRegister,
    Undetermined, // found, but with a state that says neither
};

namespace Verdicts
{
// From both answers; `registerCode` is the state register's state code, empty when the number is not
// there. A ceased state or a liquidated tax state gives Closed, which outweighs an ending one (Winding),
// which outweighs a suspended one.
Verdict of(TaxStatus tax, bool inStateRegister, const QString& registerCode);

// The verdict's words; an error reads "ошибка: <message>".
QString text(Verdict verdict, const QString& errorMessage = QString());

// The color of the state the verdict stands for, when it has one.
std::optional<quint32> color(Verdict verdict);

// Whether the verdict counts as "flagged" in a list's counts.
bool isFlagged(Verdict verdict);
} // namespace Verdicts
