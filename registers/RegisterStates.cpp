/*
 * Holds the table of register states and answers every question about a code from it. A code's
 * text is parsed to a number, the number finds its table entry, and the entry gives the category
 * or the text. Colors and captions depend on the category alone, so several codes share them.
 */
#include "registers/RegisterStates.h"

namespace RegisterStates
{
const QList<RegisterState>& all()
{
    using C = StateCategory;
    // The order matters: find() takes code n from index n - 1, so entries must run from 1 without
    // gaps. Built once at the first call, so references and pointers into it stay good for the
    // program's run.
    static const QList<RegisterState> states = {
        {1, QStringLiteral("Действующий"), C::Active},
        {2, QStringLiteral("Исключен из ЕГР"), C::Ceased},
        {3, QStringLiteral("В процессе ликвидации"), C::Ending},
        {4, QStringLiteral("Процедура банкротства"), C::Ending},
        {5, QStringLiteral("Прекращение в результате реорганизации"), C::Ceased},
        // Moved to another registering body or territory: the entity goes on.
        {6, QStringLiteral("Переход в другой РО"), C::Active},
        {7, QStringLiteral("Переход в другой ТО"), C::Active},
        {8, QStringLiteral("Прекращение в прежней ОПФ"), C::Ceased},
        {9, QStringLiteral("Ошибка"), C::Undetermined},
        {10, QStringLiteral("Приостановлена деятельность"), C::Suspended},
        {11, QStringLiteral("Утрата правоспособности"), C::Ceased},
        {12, QStringLiteral("Регистрация аннулирована"), C::Ceased},
        {13, QStringLiteral("Двойная регистрация"), C::Undetermined},
    };
    return states;
}

namespace
{
// " 5 " becomes 5 and yields the entry at index 4, which is Ceased. Empty text, letters, 0 and 14
// yield nullptr.
const RegisterState* find(QStringView code)
{
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    if (!ok || number < 1 || number > all().size())
        return nullptr;
    return &all().at(number - 1);
}
} // namespace

StateCategory categoryOf(QStringView code)
{
    const RegisterState* state = find(code);
    // An unknown code gets the same category as codes 9 and 13; only textOf() tells them apart,
    // being empty for the unknown one.
    return state ? state->category : StateCategory::Undetermined;
}

QString textOf(QStringView code)
{
    const RegisterState* state = find(code);
    return state ? state->text : QString();
}

std::optional<quint32> colorOf(StateCategory category)
{
    switch (category) {
    case StateCategory::Active:
        return StatusColors::Green;
    case StateCategory::Ending:
        return StatusColors::OrangeRed;
    case StateCategory::Ceased:
        return StatusColors::Red;
    case StateCategory::Suspended:
        return StatusColors::DarkOrange;
    case StateCategory::Undetermined:
        break;
    }
    // No color is a regular result here, so callers must test the optional before using it.
    return std::nullopt;
}

QString categoryText(StateCategory category)
{
    switch (category) {
    case StateCategory::Active:
        return QStringLiteral("действует");
    case StateCategory::Ending:
        return QStringLiteral("ликвидация / банкротство");
    case StateCategory::Ceased:
        return QStringLiteral("прекратил существование");
    case StateCategory::Suspended:
        return QStringLiteral("деятельность приостановлена");
    case StateCategory::Undetermined:
        break;
    }
    return QStringLiteral("статус не определён");
}
} // namespace RegisterStates
