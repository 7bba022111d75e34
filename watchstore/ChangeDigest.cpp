/*
 * Words a flat list of partners' changes as the subject and plain-text body of one message. body()
 * has byPartner() gather the changes by number and put the weightiest first, then writes a
 * paragraph for each partner and a closing count. subject() and body() share stopCount() and
 * dayText(), so they agree on figures and days when given the same arguments.
 */
#include "watchstore/ChangeDigest.h"

#include "watchstore/SnapshotChanges.h"

#include <algorithm>

namespace
{
const QString StopMark = QStringLiteral("‼ ");

struct Partner
{
    QString number;
    QString name;
    QList<SnapshotChange> changes;
    // True once one of the changes is stop-level; decides both the partner's place and the mark
    // before its number.
    bool hasStop = false;
};

// The partners in the order they came, each with its changes, then the ones with a stop first.
QList<Partner> byPartner(const QList<PartnerChange>& changes)
{
    QList<Partner> partners;
    for (const PartnerChange& one : changes) {
        // A search through the list rather than a hash, which would lose the order in which
        // partners first came.
        auto found = std::find_if(partners.begin(), partners.end(),
                                  [&one](const Partner& partner) { return partner.number == one.number; });
        if (found == partners.end()) {
            // Appending may move the list's storage, so the iterator is taken anew afterwards.
            partners.append({one.number, one.name, {}, false});
            found = partners.end() - 1;
        }
        // The first name that is not empty wins: changes named "", "A", "B" under one number leave
        // "A".
        if (found->name.isEmpty())
            found->name = one.name;
        found->changes.append(one.change);
        found->hasStop = found->hasStop || one.change.weight == ChangeWeight::Stop;
    }
    // Puts higher ChangeWeight values first, so the order of that enum matters here; changes of
    // equal weight stay as they came.
    for (Partner& partner : partners)
        std::stable_sort(partner.changes.begin(), partner.changes.end(),
                         [](const SnapshotChange& a, const SnapshotChange& b) { return a.weight > b.weight; });
    // Needs hasStop complete, so it follows the gathering. Partners A, B, C, D with stops in B and
    // D become B, D, A, C.
    std::stable_partition(partners.begin(), partners.end(), [](const Partner& partner) { return partner.hasStop; });
    return partners;
}

int stopCount(const QList<PartnerChange>& changes)
{
    return static_cast<int>(std::count_if(changes.cbegin(), changes.cend(), [](const PartnerChange& one) {
        return one.change.weight == ChangeWeight::Stop;
    }));
}

QString dayText(const QDate& day, const QDate& lastDay)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    // An invalid last day, or one equal to the first, gives a single date instead of a range.
    if (!lastDay.isValid() || lastDay == day)
        return day.toString(format);
    return day.toString(format) + QStringLiteral("–") + lastDay.toString(format);
}
} // namespace

namespace ChangeDigest
{
QString subject(const QList<PartnerChange>& changes, const QDate& day, const QDate& lastDay)
{
    return QStringLiteral("Мои контрагенты: изменения за %1 (%2, из них важных %3)")
        .arg(dayText(day, lastDay))
        .arg(changes.size())
        .arg(stopCount(changes));
}

QString body(const QList<PartnerChange>& changes, const QDate& day, const QDate& lastDay)
{
    QString text =
        QStringLiteral("Изменения у контрагентов из списка «Мои контрагенты» за %1.\n").arg(dayText(day, lastDay));
    for (const Partner& partner : byPartner(changes)) {
        text += QLatin1Char('\n');
        text += (partner.hasStop ? StopMark : QString()) + QStringLiteral("УНП ") + partner.number;
        if (!partner.name.isEmpty())
            text += QStringLiteral(", ") + partner.name;
        text += QLatin1Char('\n');
        for (const SnapshotChange& change : partner.changes) {
            // The stop mark takes the place of the dash, so each line has exactly one mark.
            const QString mark = change.weight == ChangeWeight::Stop ? StopMark : QStringLiteral("– ");
            text += QStringLiteral("    ") + mark + SnapshotChanges::describe(change) + QLatin1Char('\n');
        }
    }
    const int stops = stopCount(changes);
    text += QStringLiteral("\nВсего изменений: %1, из них важных (‼): %2.\n").arg(changes.size()).arg(stops);
    text += QStringLiteral("Подробности — в окне «Мои контрагенты» программы Vectris.\n");
    return text;
}
} // namespace ChangeDigest
