#include "registers/Verdict.h"

#include "registers/RegisterStates.h"

namespace Verdicts
{
Verdict of(TaxStatus tax, bool inStateRegister, const QString& registerCode)
{
    if (tax == TaxStatus::NotFound && !inStateRegister)
        return Verdict::NotFound;
    const StateCategory state =
        inStateRegister ? RegisterStates::categoryOf(registerCode) : StateCategory::Undetermined;
    if (state == StateCategory::Ceased || tax == TaxStatus::Liquidated)
        return Verdict::Closed;
    if (state == StateCategory::Ending || tax == TaxStatus::InLiquidation)
        return Verdict::Winding;
    if (state == StateCategory::Suspended)
        return Verdict::Suspended;
    if (tax == TaxStatus::Active && state == StateCategory::Active)
        return Verdict::Active;
    if (tax == TaxStatus::Active && !inStateRegister)
        return Verdict::NotInStateRegister;
    if (tax == TaxStatus::NotFound && state == StateCategory::Active)
        return Verdict::NotInTaxRegister;
    return Verdict::Undetermined;
}

QString text(Verdict verdict, const QString& errorMessage)
{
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
    case Verdict::Suspended:
        return QStringLiteral("деятельность приостановлена");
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
        return RegisterStates::colorOf(StateCategory::Active);
    case Verdict::Winding:
        return RegisterStates::colorOf(StateCategory::Ending);
    case Verdict::Closed:
        return RegisterStates::colorOf(StateCategory::Ceased);
    case Verdict::Suspended:
        return RegisterStates::colorOf(StateCategory::Suspended);
    default:
        return std::nullopt;
    }
}

bool isFlagged(Verdict verdict)
{
    return verdict != Verdict::Pending && verdict != Verdict::NotChecked && verdict != Verdict::Error
           && verdict != Verdict::Active;
}
} // namespace Verdicts
