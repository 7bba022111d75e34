#include "listcheck/ListSummary.h"

#include "registers/Verdict.h"

#include <QMap>
#include <QStringList>

namespace
{
constexpr Verdicts::Group Shown[] = {Verdicts::Group::Active, Verdicts::Group::Ending, Verdicts::Group::Ceased,
                                     Verdicts::Group::Other, Verdicts::Group::Unknown};
} // namespace

namespace ListSummary
{
QString counts(const std::vector<CheckRow>& rows)
{
    QMap<Verdicts::Group, int> counted;
    int done = 0;
    for (const CheckRow& row : rows) {
        const Verdicts::Group group = Verdicts::groupOf(row.verdict);
        if (group == Verdicts::Group::None)
            continue;
        ++done;
        ++counted[group];
    }
    QStringList parts{QStringLiteral("проверено %1 из %2").arg(done).arg(rows.size())};
    for (Verdicts::Group group : Shown)
        parts << QStringLiteral("%1 %2").arg(Verdicts::groupText(group)).arg(counted.value(group));
    return parts.join(QStringLiteral(" · "));
}

QString countsTip()
{
    QStringList lines;
    for (Verdicts::Group group : Shown) {
        QStringList verdicts;
        for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value) {
            const auto verdict = static_cast<Verdict>(value);
            if (Verdicts::groupOf(verdict) == group)
                verdicts << Verdicts::text(verdict);
        }
        lines << QStringLiteral("%1: %2").arg(Verdicts::groupText(group), verdicts.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

QString found(const ListContents& contents)
{
    QString text = QStringLiteral("Найдено номеров: %1.").arg(contents.entries.size());
    if (contents.passedOver.isEmpty())
        return text;
    return text
           + QStringLiteral(" Пропущены строки и ячейки с цифрами, но без УНП (%1): %2.")
                 .arg(contents.passedOver.size())
                 .arg(ListReader::passedOverText(contents.passedOver, 3));
}

QString passedOverList(const ListContents& contents)
{
    constexpr int Most = 100;
    QStringList lines;
    for (const PassedOver& item : contents.passedOver.mid(0, Most))
        lines << QStringLiteral("%1 «%2» — %3").arg(item.place, item.text, item.reason);
    if (contents.passedOver.size() > Most)
        lines << QStringLiteral("и ещё %1").arg(contents.passedOver.size() - Most);
    return lines.join(QLatin1Char('\n'));
}
} // namespace ListSummary
