#pragma once

#include "registers/Verdict.h"

#include <QList>
#include <QString>

// The one ranking of what a check found of a partner. A partner both liquidated and barred from public
// procurement is one partner, so it is counted once, under the heavier finding; lists' counts, their
// filters and their order all take the ranking from here.
namespace VerdictPrecedence
{
// Heaviest first, as order() lists them; None is a row not yet answered.
enum class Standing
{
    None,
    Ceased,  // excluded, liquidated, reorganised away
    Ending,  // liquidation, reorganisation, bankruptcy
    Barred,  // barred from public procurement, whatever the registers call it short of ending or ceased
    Other,   // every other remark: suspended, not found, wrong number…
    Unknown, // not checked: cancelled or failed
    Active,
};

// The standings a row can be counted under, heaviest first.
const QList<Standing>& order();

// Where a row stands: its verdict, and whether a checked number is barred from public procurement. A
// partner that ended or ceased stays there, barred or not; a barred one leaves every lighter standing.
Standing of(Verdict verdict, bool barred);

// The standing's words in the counts and the filter: "прекратил деятельность", "ликвидация / банкротство",
// "не допускается к госзакупкам", "прочие замечания", "не проверено", "действует".
QString text(Standing standing);

// A stable key of the standing ("ceased", "barred"…), for a filter to match.
QString key(Standing standing);
} // namespace VerdictPrecedence
