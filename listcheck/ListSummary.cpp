#include "listcheck/ListSummary.h"

#include "registers/Verdict.h"

#include <QMap>
#include <QStringList>

namespace
{
constexpr Verdicts::Group Shown[] = {Verdicts::Group::Active, Verdicts::Group::Ending, Verdicts::Group::Ceased,
                                     Verdicts::Group::Other, Verdicts::Group::Unknown};

// A supplier barred from public procurement is no partner to deal with as an active one, nor a mere remark:
// it is counted apart. One ending or ceased stays there, the heavier word; one not checked stays unchecked.
bool countedBarred(const CheckRow& row, Verdicts::Group group)
{
    return row.isBarredVerdict() && (group == Verdicts::Group::Active || group == Verdicts::Group::Other);
}
} // namespace

namespace ListSummary
{
QString counts(const std::vector<CheckRow>& rows)
{
    QMap<Verdicts::Group, int> counted;
    int done = 0;
    int barred = 0;
    // The barred are counted once the copy was had: before, or without one, nobody is known barred.
    bool copyHad = false;
    for (const CheckRow& row : rows) {
        copyHad = copyHad || (row.procurementLooked && !row.procurementUnchecked);
        const Verdicts::Group group = Verdicts::groupOf(row.verdict);
        if (group == Verdicts::Group::None)
            continue;
        ++done;
        if (countedBarred(row, group))
            ++barred;
        else
            ++counted[group];
    }
    QStringList parts{QStringLiteral("проверено %1 из %2").arg(done).arg(rows.size())};
    for (Verdicts::Group group : Shown) {
        parts << QStringLiteral("%1 %2").arg(Verdicts::groupText(group)).arg(counted.value(group));
        if (group == Verdicts::Group::Active && copyHad)
            parts << QStringLiteral("%1 %2").arg(CheckRow::BarredWords).arg(barred);
    }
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
        if (group == Verdicts::Group::Active)
            lines << CheckRow::BarredWords
                         + QStringLiteral(": в реестре поставщиков, временно не допускаемых к закупкам, — действующие "
                                          "и с прочими замечаниями (ликвидируемые и прекратившие считаются там)");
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
