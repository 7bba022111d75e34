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
    Error,         // a register did not answer: "не удалось проверить", the reason apart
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

// The verdict's stable name for storage ("active", "winding"…), never changed once released, whatever
// the words become; fromCode gives none for a code it does not know.
QString code(Verdict verdict);
std::optional<Verdict> fromCode(const QString& code);

// The verdict's words, the same in every window. A wrong check digit reads "неверный УНП: не сходится
// контрольная цифра"; a failed check "не удалось проверить", whatever the reason (failureDetails()).
QString text(Verdict verdict);

// The reason of a failed check for a tooltip or a details box: what to do, then the technical text
// ("ЕГР: HTTP/1.1 503 Service Unavailable").
QString failureDetails(const QString& reason);

// The color of the verdict: of the state it stands for, or of a failed check; none for the others.
std::optional<quint32> color(Verdict verdict);

// Whether the verdict counts as "flagged" in a list's counts.
bool isFlagged(Verdict verdict);

// The groups a list's counts keep apart.
enum class Group
{
    None, // not yet answered
    Active,
    Ending,  // liquidation, reorganisation, bankruptcy
    Ceased,  // excluded, liquidated, reorganised away
    Other,   // every other remark: suspended, not found, wrong number…
    Unknown, // not checked: cancelled or failed
};
Group groupOf(Verdict verdict);
// "действует", "ликвидация / банкротство", "прекратил деятельность", "прочие замечания", "не проверено".
QString groupText(Group group);
} // namespace Verdicts
