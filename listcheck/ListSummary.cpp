/*
 * Turns a list's rows and its reading result into the lines shown to the user. `counts` makes one
 * pass over the rows, tallies them by standing and prints the tallies in the order of `Shown`;
 * `countsTip` walks the same array, so the tooltip's lines keep the order of the counts they
 * explain. `found` and `passedOverList` work from the `ListContents` instead. Nothing is kept
 * between calls, so a caller gets current numbers by calling again.
 */
#include "listcheck/ListSummary.h"

#include "registers/Verdict.h"

#include <QMap>
#include <QStringList>

namespace
{
using VerdictPrecedence::Standing;

// The counts' order: the active first, as the eye looks for them, then the remarks heaviest first.
constexpr Standing Shown[] = {Standing::Active, Standing::Barred, Standing::Ending,
                              Standing::Ceased, Standing::Other,  Standing::Unknown};

// Lets `countsTip` match verdicts to a standing through their group. Barred falls to None here,
// but `countsTip` deals with it before calling.
Verdicts::Group groupOf(Standing standing)
{
    switch (standing) {
    case Standing::Ceased:
        return Verdicts::Group::Ceased;
    case Standing::Ending:
        return Verdicts::Group::Ending;
    case Standing::Other:
        return Verdicts::Group::Other;
    case Standing::Unknown:
        return Verdicts::Group::Unknown;
    case Standing::Active:
        return Verdicts::Group::Active;
    default:
        return Verdicts::Group::None;
    }
}
} // namespace

namespace ListSummary
{
QString counts(const std::vector<CheckRow>& rows)
{
    QMap<Standing, int> counted;
    int done = 0;
    // The barred are counted once the copy was had: before, or without one, nobody is known barred.
    bool copyHad = false;
    for (const CheckRow& row : rows) {
        // Comes before the skip below, so a row without a standing can still show that the copy
        // was had; once true it stays true.
        copyHad = copyHad || (row.procurementLooked && !row.procurementUnchecked);
        const Standing standing = row.standing();
        if (standing == Standing::None)
            continue;
        ++done;
        ++counted[standing];
    }
    QStringList parts{QStringLiteral("проверено %1 из %2").arg(done).arg(rows.size())};
    for (Standing standing : Shown) {
        // The other standings are printed even at zero, so the line keeps its parts while the
        // tallies grow; Barred alone can be left out.
        if (standing != Standing::Barred || copyHad || counted.value(standing) > 0)
            parts << QStringLiteral("%1 %2").arg(VerdictPrecedence::text(standing)).arg(counted.value(standing));
    }
    return parts.join(QStringLiteral(" · "));
}

QString countsTip()
{
    QStringList lines;
    for (Standing standing : Shown) {
        if (standing == Standing::Barred) {
            lines << CheckRow::BarredWords
                         + QStringLiteral(": в реестре поставщиков, временно не допускаемых к закупкам, — все, кроме "
                                          "ликвидируемых и прекративших деятельность (они считаются там)");
            continue;
        }
        QStringList verdicts;
        // Counts on the enumerators from Pending to Undetermined having consecutive values; a
        // verdict placed outside that range would be missing from the tooltip.
        for (int value = int(Verdict::Pending); value <= int(Verdict::Undetermined); ++value) {
            const auto verdict = static_cast<Verdict>(value);
            if (Verdicts::groupOf(verdict) == groupOf(standing))
                verdicts << Verdicts::text(verdict);
        }
        lines << QStringLiteral("%1: %2").arg(VerdictPrecedence::text(standing), verdicts.join(QStringLiteral(", ")));
    }
    lines << QStringLiteral("Каждый номер считается один раз, по самому тяжёлому замечанию.");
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
    // The three-argument `arg` fills all places in one pass, so a "%1" inside a cell's own text
    // stays as it is.
    for (const PassedOver& item : contents.passedOver.mid(0, Most))
        lines << QStringLiteral("%1 «%2» — %3").arg(item.place, item.text, item.reason);
    // With 130 items, 100 lines are followed by "и ещё 30".
    if (contents.passedOver.size() > Most)
        lines << QStringLiteral("и ещё %1").arg(contents.passedOver.size() - Most);
    return lines.join(QLatin1Char('\n'));
}
} // namespace ListSummary
