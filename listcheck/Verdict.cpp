/*
 * Combines the answers of the tax register and the state register into one verdict, and gives each
 * verdict its text, color and flag. `of` is a chain of tests in which the first match wins, so
 * their order is part of the rule. The other functions depend on the verdict alone, apart from the
 * message that `text` adds to an error.
 */
#include "listcheck/Verdict.h"

#include "search/StatusColoring.h"

namespace Verdicts
{
// A tax status Active with code "3" gives Winding, since the codes are tested before Active.
// Active with an unlisted code such as "9" matches nothing and ends as Undetermined, as long as
// the number is in the state register.
Verdict of(TaxStatus tax, bool inStateRegister, const QString& registerCode)
{
    const QString code = registerCode.trimmed();
    if (tax == TaxStatus::NotFound && !inStateRegister)
        return Verdict::NotFound;
    if (code == u"2" || tax == TaxStatus::Liquidated)
        return Verdict::Closed;
    if (code == u"3" || code == u"4" || code == u"5" || tax == TaxStatus::InLiquidation)
        return Verdict::Winding;
    if (tax == TaxStatus::Active && inStateRegister && code == u"1")
        return Verdict::Active;
    if (tax == TaxStatus::Active && !inStateRegister)
        return Verdict::NotInStateRegister;
    if (tax == TaxStatus::NotFound && code == u"1")
        return Verdict::NotInTaxRegister;
    return Verdict::Undetermined;
}

QString text(Verdict verdict, const QString& errorMessage)
{
    // There is no default, so a compiler can warn when a new verdict has no text; the return after
    // the switch serves values outside the enumeration.
    switch (verdict) {
    case Verdict::Pending:
        return QString();
    case Verdict::InvalidNumber:
        return QStringLiteral("неверный УНП");
    case Verdict::NotChecked:
        return QStringLiteral("не проверен");
    case Verdict::Error:
        return QStringLiteral("ошибка: ") + errorMessage;
    case Verdict::Active:
        return QStringLiteral("действует");
    case Verdict::Winding:
        return QStringLiteral("ликвидация / реорганизация / банкротство");
    case Verdict::Closed:
        return QStringLiteral("исключён / ликвидирован");
    case Verdict::NotFound:
        return QStringLiteral("не найден");
    case Verdict::NotInStateRegister:
        return QStringLiteral("нет в ЕГР");
    case Verdict::NotInTaxRegister:
        return QStringLiteral("нет в реестре МНС");
    case Verdict::Undetermined:
        return QStringLiteral("статус не определён");
    }
    return QString();
}

std::optional<quint32> color(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Active:
        return StatusColors::Green;
    case Verdict::Closed:
        return StatusColors::Red;
    case Verdict::Winding:
        return StatusColors::OrangeRed;
    default:
        return std::nullopt;
    }
}

// Pending, NotChecked and Error stay out along with Active: they say nothing against the number
// itself.
bool isFlagged(Verdict verdict)
{
    return verdict == Verdict::Winding || verdict == Verdict::Closed || verdict == Verdict::NotFound
           || verdict == Verdict::InvalidNumber || verdict == Verdict::NotInStateRegister
           || verdict == Verdict::NotInTaxRegister || verdict == Verdict::Undetermined;
}
} // namespace Verdicts
