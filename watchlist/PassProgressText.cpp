/*
 * Words a pass's counters or its result in Russian and keeps no state; status builds on toolTip.
 */
#include "watchlist/PassProgressText.h"

namespace PassProgressText
{
QString toolTip(int done, int total)
{
    if (total <= 0)
        return QStringLiteral("Мои контрагенты");
    return QStringLiteral("Идёт ежедневная проверка: %1 из %2").arg(done).arg(total);
}

QString status(int done, int total, const QString& why)
{
    // Tested before calling toolTip, which would return the icon's caption here instead of an
    // empty line.
    if (total <= 0)
        return QString();
    const QString progress = toolTip(done, total);
    return why.isEmpty() ? progress : progress + QStringLiteral(". ") + why;
}

QString ended(const PassResult& result)
{
    // The failure text is used only for a pass that did not run.
    if (!result.ran())
        return QStringLiteral("Ежедневная проверка не удалась: %1").arg(result.failure);
    return QStringLiteral("Ежедневная проверка закончена, проверено номеров: %1").arg(result.checks.size());
}
} // namespace PassProgressText
