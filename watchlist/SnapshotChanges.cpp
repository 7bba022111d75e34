/*
 * Compares two snapshots and words each difference as a weighted change. between passes one list
 * through the helpers and its own field checks, then sorts it by weight. text joins such a list
 * into one string with its stop lines marked, and weightOf reads the weight back from the start of
 * that string. The sort order, the mark and the "ОКЭД" wording therefore have to stay in step.
 */
#include "watchlist/SnapshotChanges.h"

#include "registers/RegisterStates.h"
#include "watchlist/WatchCalls.h"

#include <QSet>

#include <algorithm>

namespace
{
// Stop lines begin with one of these words, so that a stored text tells its weight again.
const QString StopMark = QStringLiteral("‼ ");

QString quoted(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : QStringLiteral("«") + text + QStringLiteral("»");
}

QString stateWords(const Snapshot& snapshot)
{
    if (!snapshot.registerFound)
        return QStringLiteral("нет в ЕГР");
    // The snapshot's own text comes first, then the text known for the code, and last the bare
    // code, so an unknown state can still be told apart.
    const QString text = snapshot.stateText.isEmpty() ? RegisterStates::textOf(snapshot.stateCode) : snapshot.stateText;
    return text.isEmpty() ? QStringLiteral("код ") + snapshot.stateCode : text;
}

void addStateChange(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Only the found flag and the code decide; a new wording for the same code is no change.
    if (before.registerFound == after.registerFound && before.stateCode == after.stateCode)
        return;
    const StateCategory was = RegisterStates::categoryOf(before.stateCode);
    // A snapshot not found in the register counts as undetermined, whatever code it holds.
    const StateCategory now =
        after.registerFound ? RegisterStates::categoryOf(after.stateCode) : StateCategory::Undetermined;
    const QString line =
        QStringLiteral("статус ЕГР: ") + stateWords(before) + QStringLiteral(" → ") + stateWords(after);
    // Disappearance is tested first, since a number no longer found has no new state to judge.
    if (!after.registerFound && before.registerFound) {
        changes.append({ChangeWeight::Stop, QStringLiteral("больше не найден в ЕГР")});
    } else if (now == StateCategory::Ending && was != StateCategory::Ending) {
        // Chooses the wording within the ending category: code 4 reads as bankruptcy, other codes
        // as liquidation.
        const bool bankruptcy = after.stateCode.trimmed() == QLatin1String("4");
        changes.append(
            {ChangeWeight::Stop,
             (bankruptcy ? QStringLiteral("начато банкротство; ") : QStringLiteral("начата ликвидация; ")) + line});
    } else if (now == StateCategory::Ceased) {
        // The earlier state is not asked here: going from ending to ceased is still a stop.
        changes.append({ChangeWeight::Stop, QStringLiteral("прекратил существование; ") + line});
    } else {
        changes.append({ChangeWeight::Warning, line});
    }
}

// A partner already ending or gone: a liquidation decision seen now is no news (snapshots stored before
// the decision was read have none).
bool endingBefore(const Snapshot& before)
{
    const StateCategory category = RegisterStates::categoryOf(before.stateCode);
    return before.registerFound && (category == StateCategory::Ending || category == StateCategory::Ceased);
}

void addTaxChange(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Unlike the register state, the tax status is also compared by its text, so a new text under
    // the same code is reported.
    if (before.taxFound == after.taxFound && before.taxStatusCode == after.taxStatusCode
        && before.taxStatusText == after.taxStatusText)
        return;
    const auto words = [](const Snapshot& snapshot) {
        return snapshot.taxFound ? snapshot.taxStatusText : QStringLiteral("нет в налоговом реестре");
    };
    const TaxStatus now = WatchCalls::taxStatusOf(after);
    // Vanishing from the tax register weighs as much as liquidation; appearing in it is a warning
    // unless the new status is itself a liquidation.
    const bool ending =
        now == TaxStatus::InLiquidation || now == TaxStatus::Liquidated || (before.taxFound && !after.taxFound);
    changes.append({ending ? ChangeWeight::Stop : ChangeWeight::Warning,
                    QStringLiteral("налоговый статус: ") + words(before) + QStringLiteral(" → ") + words(after)});
}

void addNewEvents(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Ids alone decide what is new. Events that are missing from the later snapshot are not
    // reported.
    const QSet<QString> known(before.eventIds.cbegin(), before.eventIds.cend());
    QStringList named;
    for (int i = 0; i < after.eventIds.size(); ++i) {
        // Names are matched to ids by position. With three ids and two names, a new third event is
        // shown by its id.
        if (!known.contains(after.eventIds.at(i)))
            named.append(i < after.eventNames.size() ? after.eventNames.at(i) : after.eventIds.at(i));
    }
    if (!named.isEmpty())
        changes.append({ChangeWeight::Warning, QStringLiteral("новые события: ") + named.join(QStringLiteral(", "))});
}
} // namespace

namespace SnapshotChanges
{
QList<SnapshotChange> between(const Snapshot& before, const Snapshot& after)
{
    QList<SnapshotChange> changes;
    // The empty list looks the same as for two equal snapshots, so a caller that must tell these
    // apart has to check failed() itself.
    if (before.failed() || after.failed())
        return changes;
    addStateChange(before, after, changes);
    // Only the first appearance of a decision counts; a changed text of one already known adds
    // nothing.
    if (before.liquidationDecision.isEmpty() && !after.liquidationDecision.isEmpty() && !endingBefore(before))
        changes.append({ChangeWeight::Stop, QStringLiteral("решение о ликвидации: ") + after.liquidationDecision});
    // A name empty on either side is not taken for a rename; the addresses below follow the same
    // rule.
    if (before.name != after.name && !before.name.isEmpty() && !after.name.isEmpty())
        changes.append({ChangeWeight::Warning, QStringLiteral("переименован: ") + quoted(before.name)
                                                   + QStringLiteral(" → ") + quoted(after.name)});
    if (before.address != after.address && !before.address.isEmpty() && !after.address.isEmpty())
        changes.append({ChangeWeight::Warning, QStringLiteral("новый адрес: ") + after.address});
    else if (before.taxAddress != after.taxAddress && !before.taxAddress.isEmpty() && !after.taxAddress.isEmpty())
        changes.append({ChangeWeight::Warning, QStringLiteral("новый адрес (МНС): ") + after.taxAddress});
    // An empty earlier code is allowed and shown as a dash, so a first known activity is reported;
    // a code that became empty is not.
    if (before.activityCode != after.activityCode && !after.activityCode.isEmpty())
        changes.append({ChangeWeight::Notice,
                        QStringLiteral("ОКЭД: ")
                            + (before.activityCode.isEmpty() ? QStringLiteral("—") : before.activityCode)
                            + QStringLiteral(" → ") + after.activityCode + QLatin1Char(' ') + after.activityName});
    addNewEvents(before, after, changes);
    addTaxChange(before, after, changes);
    // Relies on the enum's order from light to heavy. A rename followed by a tax stop comes out
    // with the stop first, while changes of equal weight keep the order in which they were added.
    // weightOf needs this, as it looks only at the start of the text.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const SnapshotChange& a, const SnapshotChange& b) { return int(a.weight) > int(b.weight); });
    return changes;
}

QString text(const QList<SnapshotChange>& changes)
{
    // Keeps the order it is given and does not sort, so the list should come from between or be
    // ordered the same way.
    QStringList lines;
    for (const SnapshotChange& change : changes)
        lines.append(change.weight == ChangeWeight::Stop ? StopMark + change.text : change.text);
    return lines.join(QStringLiteral("; "));
}

ChangeWeight weightOf(const QString& changesText)
{
    // The heaviest line leads, so one mark at the start settles it: "‼ …; переименован: …" is a
    // stop.
    if (changesText.startsWith(StopMark))
        return ChangeWeight::Stop;
    // A text that starts with the activity line holds nothing heavier, because a warning would
    // stand before it: "новый адрес: …; ОКЭД: …" is a warning. Rewording that line in between
    // would make it read as a warning here.
    return changesText.isEmpty() || changesText.startsWith(QStringLiteral("ОКЭД")) ? ChangeWeight::Notice
                                                                                   : ChangeWeight::Warning;
}
} // namespace SnapshotChanges
