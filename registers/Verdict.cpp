/*
 * Merges what the two registers say of a number into one Verdict, and maps a verdict to its
 * storage code, words, colour, flag and group. of() is a cascade in which the first matching rule
 * wins, so the order of its tests carries the precedence. It does not return Pending,
 * InvalidNumber, NotChecked or Error; those have to be set by whoever runs the check. A new
 * enumerator needs a place in each mapping, and the switches with a default branch accept it
 * silently.
 */
#include "registers/Verdict.h"

#include "registers/RegisterStates.h"

namespace Verdicts
{
Verdict of(TaxStatus tax, bool inStateRegister, const QString& registerCode)
{
    if (tax == TaxStatus::NotFound && !inStateRegister)
        return Verdict::NotFound;
    // Without an entry there is no code to classify. Undetermined matches none of the state tests
    // below, which leaves the tax status to decide.
    const StateCategory state =
        inStateRegister ? RegisterStates::categoryOf(registerCode) : StateCategory::Undetermined;
    // One register is enough: a Ceased state gives Closed even while the tax status is still
    // Active.
    if (state == StateCategory::Ceased || tax == TaxStatus::Liquidated)
        return Verdict::Closed;
    if (state == StateCategory::Ending || tax == TaxStatus::InLiquidation)
        return Verdict::Winding;
    if (state == StateCategory::Suspended)
        return Verdict::Suspended;
    // Ceased, ending and suspended are ruled out by now; Active still needs both registers to
    // agree.
    if (tax == TaxStatus::Active && state == StateCategory::Active)
        return Verdict::Active;
    if (tax == TaxStatus::Active && !inStateRegister)
        return Verdict::NotInStateRegister;
    // `state` can be Active only when the number is in the state register, so inStateRegister
    // needs no test here.
    if (tax == TaxStatus::NotFound && state == StateCategory::Active)
        return Verdict::NotInTaxRegister;
    // Reached, for example, by an Unknown tax status beside an Active state, or by an Active tax
    // status beside a code of no determined category.
    return Verdict::Undetermined;
}

QString code(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pending:
        return QStringLiteral("pending");
    case Verdict::InvalidNumber:
        return QStringLiteral("invalid-number");
    case Verdict::NotChecked:
        return QStringLiteral("not-checked");
    case Verdict::Error:
        return QStringLiteral("error");
    case Verdict::Active:
        return QStringLiteral("active");
    case Verdict::Winding:
        return QStringLiteral("winding");
    case Verdict::Closed:
        return QStringLiteral("closed");
    case Verdict::Suspended:
        return QStringLiteral("suspended");
    case Verdict::NotFound:
        return QStringLiteral("not-found");
    case Verdict::NotInStateRegister:
        return QStringLiteral("not-in-state-register");
    case Verdict::NotInTaxRegister:
        return QStringLiteral("not-in-tax-register");
    case Verdict::Undetermined:
        return QStringLiteral("undetermined");
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return QString();
}

std::optional<Verdict> fromCode(const QString& code)
{
    // Tries the enumerators in turn against code(), so there is no second table to keep in step.
    // This relies on Pending staying first, Undetermined last and the values between them having
    // no gaps. An empty code matches none.
    for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value) {
        const auto verdict = static_cast<Verdict>(value);
        // Qualified because the parameter `code` hides the function of that name.
        if (Verdicts::code(verdict) == code)
            return verdict;
    }
    return std::nullopt;
}

QString text(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pending:
        return QString();
    case Verdict::InvalidNumber:
        return QStringLiteral("неверный УНП: не сходится контрольная цифра");
    case Verdict::NotChecked:
        return QStringLiteral("не проверен");
    case Verdict::Error:
        return QStringLiteral("не удалось проверить");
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

QString failureDetails(const QString& reason)
{
    // A single arg() call inserts the reason, so a percent sign inside it is left as it is.
    return QStringLiteral("Реестр не ответил; повторите проверку позже («Повторить ошибки»). Если не выйдет, "
                          "проверьте подключение к интернету.\nПричина: %1")
        .arg(reason);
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
    // The one colour here that does not come from a state category.
    case Verdict::Error:
        return StatusColors::Failed;
    default:
        return std::nullopt;
    }
}

bool isFlagged(Verdict verdict)
{
    // Written as exclusions, so InvalidNumber, NotFound and Undetermined are flagged along with
    // the ending and ceased states, and a verdict added later is flagged unless it is excluded
    // here.
    return verdict != Verdict::Pending && verdict != Verdict::NotChecked && verdict != Verdict::Error
           && verdict != Verdict::Active;
}

Group groupOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pending:
        return Group::None;
    case Verdict::Active:
        return Group::Active;
    case Verdict::Winding:
        return Group::Ending;
    case Verdict::Closed:
        return Group::Ceased;
    case Verdict::NotChecked:
    case Verdict::Error:
        return Group::Unknown;
    // Suspended, InvalidNumber, NotFound, Undetermined and the two verdicts of a number missing
    // from one register land here. Ending, Ceased and Other together hold exactly the verdicts
    // that isFlagged() accepts, so a change to one function needs a look at the other.
    default:
        return Group::Other;
    }
}

QString groupText(Group group)
{
    switch (group) {
    // None has no caption and ends in the empty string below.
    case Group::None:
        break;
    case Group::Active:
        return QStringLiteral("действует");
    case Group::Ending:
        return QStringLiteral("ликвидация / банкротство");
    case Group::Ceased:
        return QStringLiteral("прекратил деятельность");
    case Group::Other:
        return QStringLiteral("прочие замечания");
    case Group::Unknown:
        return QStringLiteral("не проверено");
    }
    return QString();
}
} // namespace Verdicts
