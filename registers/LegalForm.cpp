/*
 * Replaces a legal form at the start of a name by its abbreviation, using a fixed table tried from
 * top to bottom, where the first form that fits decides.
 */
#include "registers/LegalForm.h"

#include <QList>
#include <QPair>

namespace LegalForm
{
QString shortened(const QString& name)
{
    // Longer forms first, so that "Частное торговое унитарное предприятие" is not read as a shorter one.
    static const QList<QPair<QString, QString>> forms = {
        {QStringLiteral("Общество с ограниченной ответственностью"), QStringLiteral("ООО")},
        {QStringLiteral("Общество с дополнительной ответственностью"), QStringLiteral("ОДО")},
        {QStringLiteral("Открытое акционерное общество"), QStringLiteral("ОАО")},
        {QStringLiteral("Закрытое акционерное общество"), QStringLiteral("ЗАО")},
        {QStringLiteral("Частное торговое унитарное предприятие"), QStringLiteral("ЧТУП")},
        {QStringLiteral("Частное производственное унитарное предприятие"), QStringLiteral("ЧПУП")},
        {QStringLiteral("Частное производственно-торговое унитарное предприятие"), QStringLiteral("ЧПТУП")},
        {QStringLiteral("Частное унитарное предприятие"), QStringLiteral("ЧУП")},
        {QStringLiteral("Республиканское унитарное предприятие"), QStringLiteral("РУП")},
        {QStringLiteral("Коммунальное унитарное предприятие"), QStringLiteral("КУП")},
        {QStringLiteral("Производственное унитарное предприятие"), QStringLiteral("ПУП")},
        {QStringLiteral("Унитарное предприятие"), QStringLiteral("УП")},
        {QStringLiteral("Акционерное общество"), QStringLiteral("АО")},
        {QStringLiteral("Индивидуальный предприниматель"), QStringLiteral("ИП")},
        {QStringLiteral("Крестьянское (фермерское) хозяйство"), QStringLiteral("КФХ")},
    };
    // The table writes its forms with single blanks, so runs of blanks, tabs and line breaks in
    // the name are reduced to one before comparing.
    const QString trimmed = name.simplified();
    for (const auto& [full, abbreviation] : forms) {
        // The form must end where a word ends: a letter right after it means a longer word. The
        // size is compared first, since at() may not be asked for the position after the last
        // character. "унитарное предприятие Бета" has a blank at position 21, so it becomes "УП
        // Бета".
        if (trimmed.startsWith(full, Qt::CaseInsensitive)
            && (trimmed.size() == full.size() || !trimmed.at(full.size()).isLetter()))
            return abbreviation + trimmed.mid(full.size());
    }
    // The name as passed in, not the simplified copy, so its own blanks are kept.
    return name;
}
} // namespace LegalForm
