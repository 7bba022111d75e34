/*
 * Compares two snapshots of one number and turns the differences into records, then into Russian
 * text and a color. between() hands the same pair of snapshots to the helpers, which append to one
 * shared list, and sorts that list at the end. The records carry bare facts, and describe() words
 * them when they are shown, so a helper and its branch in describe() must agree on what before and
 * after hold. text(), heaviest() and color() work from finished records or weights and need no
 * snapshot.
 */
#include "watchstore/SnapshotChanges.h"

#include "registers/Palette.h"
#include "registers/RegisterStates.h"
#include "watchstore/WatchCalls.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace
{
// A stop line in plain text begins with this.
const QString StopMark = QStringLiteral("‼ ");

// An empty text becomes a bare dash, so a line does not show empty quotes.
QString quoted(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : QStringLiteral("«") + text + QStringLiteral("»");
}

// The state as the register words it (its dictionary when the card gave no text); empty when the number
// is not in the register.
QString stateFact(const Snapshot& snapshot)
{
    // The found flag goes first: the code would otherwise give words even for a number that is not
    // in the register, and stateLine() tells that case by an empty fact.
    if (!snapshot.registerFound)
        return QString();
    const QString text = snapshot.stateText.isEmpty() ? RegisterStates::textOf(snapshot.stateCode) : snapshot.stateText;
    // A code known to neither the card nor the dictionary is shown as it is. This keeps the fact
    // from being empty, which would read as a number missing from the register.
    return text.isEmpty() ? QStringLiteral("код ") + snapshot.stateCode : text;
}

// Appends at most one record. The branches are tried in order: gone from the register, then the
// start of an ending state, then a ceased one, and whatever is left is a plain change of state.
void addStateChange(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // The state's text is not compared: the same code worded differently makes no change.
    if (before.registerFound == after.registerFound && before.stateCode == after.stateCode)
        return;
    const StateCategory was = RegisterStates::categoryOf(before.stateCode);
    // A code in a snapshot that was not found does not count, so it cannot lead to the ending or
    // ceased branches.
    const StateCategory now =
        after.registerFound ? RegisterStates::categoryOf(after.stateCode) : StateCategory::Undetermined;
    // The record starts as a stop and only the last branch lowers it to a warning, so a kind added
    // before that branch weighs as a stop unless it says otherwise. A step from one ending state
    // to another reaches the last branch too, because its start is no longer new.
    SnapshotChange change{ChangeKind::State, ChangeWeight::Stop, stateFact(before), stateFact(after)};
    if (!after.registerFound && before.registerFound)
        change.kind = ChangeKind::GoneFromRegister;
    else if (now == StateCategory::Ending && was != StateCategory::Ending)
        change.kind = after.stateCode.trimmed() == QLatin1String("4") ? ChangeKind::BankruptcyStarted
                                                                      : ChangeKind::LiquidationStarted;
    else if (now == StateCategory::Ceased)
        change.kind = ChangeKind::Ceased;
    else
        change.weight = ChangeWeight::Warning;
    changes.append(change);
}

// A partner already ending or gone: a liquidation decision seen now is no news (snapshots stored before
// the decision was read have none).
bool endingBefore(const Snapshot& before)
{
    // The category comes from the code alone, so the found flag must hold as well: a number
    // missing from the register does not count as ending here.
    const StateCategory category = RegisterStates::categoryOf(before.stateCode);
    return before.registerFound && (category == StateCategory::Ending || category == StateCategory::Ceased);
}

void addTaxChange(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Here the text counts beside the code, unlike in addStateChange(): a status reworded under
    // the same code is a change.
    if (before.taxFound == after.taxFound && before.taxStatusCode == after.taxStatusCode
        && before.taxStatusText == after.taxStatusText)
        return;
    // Not being in the tax register is kept as an empty fact, which describe() words as absence.
    const auto fact = [](const Snapshot& snapshot) { return snapshot.taxFound ? snapshot.taxStatusText : QString(); };
    const TaxStatus now = WatchCalls::taxStatusOf(after);
    // Dropping out of the tax register weighs as much as a liquidation there. Appearing in it is a
    // warning, unless the status it appears with is itself one of the two liquidation ones.
    const bool ending =
        now == TaxStatus::InLiquidation || now == TaxStatus::Liquidated || (before.taxFound && !after.taxFound);
    changes.append(
        {ChangeKind::TaxState, ending ? ChangeWeight::Stop : ChangeWeight::Warning, fact(before), fact(after)});
}

void addNewEvents(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Events are matched by id, so a new name for a known id is no new event, and an id that has
    // left the journal gives no record.
    const QSet<QString> known(before.eventIds.cbegin(), before.eventIds.cend());
    QStringList named;
    // Ids and names are paired by index, and an id beyond the end of the names stands for itself.
    // With "a" known, ids "a", "b", "c" and the names "A", "B", the record lists "B" and "c".
    for (int i = 0; i < after.eventIds.size(); ++i) {
        if (!known.contains(after.eventIds.at(i)))
            named.append(i < after.eventNames.size() ? after.eventNames.at(i) : after.eventIds.at(i));
    }
    if (!named.isEmpty())
        changes.append({ChangeKind::NewEvents, ChangeWeight::Warning, QString(), named.join(QLatin1Char('\n'))});
}

// Put on or taken off the register of barred suppliers, when both checks had the copy of the register.
void addBarringChange(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // Without the copy on one side, not being barred there proves nothing: a barring of long
    // standing could look new, or one still in force look ended.
    if (!before.barringKnown || !after.barringKnown)
        return;
    // A barring still in force but with another first day counts as a new one. Barred since
    // 2026-01-10 before and since 2026-03-12 now, the record has the first day in before and the
    // second on the first line of after. The same day with other grounds gives no record.
    if (after.barred && (!before.barred || before.barredSince != after.barredSince))
        changes.append({ChangeKind::BarredFromProcurement, ChangeWeight::Stop,
                        before.barred ? before.barredSince : QString(),
                        after.barredSince + QLatin1Char('\n') + after.barredGrounds});
    else if (before.barred && !after.barred)
        // Good news, weighed as a notice: the barring itself was a stop when it came.
        changes.append({ChangeKind::ReleasedFromProcurement, ChangeWeight::Notice, before.barredSince,
                        after.releasedOn + QLatin1Char('\n') + after.releaseGrounds});
}

// The licences of one snapshot that the other has not, by id.
QStringList licencesNotIn(const Snapshot& snapshot, const Snapshot& other)
{
    const QSet<QString> known(other.licenceIds.cbegin(), other.licenceIds.cend());
    QStringList lines;
    // An id without a line of its own is listed as the id. It has no tab, so licenceWords() shows
    // it as a number with no activity.
    for (int i = 0; i < snapshot.licenceIds.size(); ++i) {
        if (!known.contains(snapshot.licenceIds.at(i)))
            lines.append(snapshot.licences.value(i, snapshot.licenceIds.at(i)));
    }
    return lines;
}

// Licences granted or gone, when both checks had the licence register's answer. A licence granted is worth
// knowing; one gone (ended, withdrawn) may stop the partner's work.
void addLicenceChanges(const Snapshot& before, const Snapshot& after, QList<SnapshotChange>& changes)
{
    // A side whose licences are not known has nothing to compare with: each licence of the other
    // side could pass for granted or gone.
    if (!before.licencesKnown || !after.licencesKnown)
        return;
    // The same helper with its arguments swapped serves both directions. One licence replaced by
    // another therefore gives two records, a warning for the old and a notice for the new.
    const QStringList gone = licencesNotIn(before, after);
    if (!gone.isEmpty())
        changes.append({ChangeKind::LicenceGone, ChangeWeight::Warning, gone.join(QLatin1Char('\n')), QString()});
    const QStringList granted = licencesNotIn(after, before);
    if (!granted.isEmpty())
        changes.append({ChangeKind::LicenceGranted, ChangeWeight::Notice, QString(), granted.join(QLatin1Char('\n'))});
}

// Licence lines as "№ 02040/0512345 (11 Медицинская деятельность)", joined with ", ".
QString licenceWords(const QString& lines)
{
    QStringList words;
    // Empty parts are skipped, so an empty text gives no words instead of a lone number sign.
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString number = line.section(QLatin1Char('\t'), 0, 0);
        // Everything after the first tab is the activity. It is empty when the line has no tab,
        // and the brackets are then left out.
        const QString activity = line.section(QLatin1Char('\t'), 1).simplified();
        words.append(QStringLiteral("№ ") + number
                     + (activity.isEmpty() ? QString() : QStringLiteral(" (") + activity + u')'));
    }
    return words.join(QStringLiteral(", "));
}

// "<day>\n<grounds>" as ", с 12.03.2026: <grounds>" (with the words before the day given), either part
// left out when the register gave none.
QString dayAndGrounds(const QString& fact, const QString& beforeDay)
{
    // An empty or unreadable first line gives an invalid date, and the words meant to stand before
    // the day are dropped with it.
    const QDate day = QDate::fromString(fact.section(QLatin1Char('\n'), 0, 0), Qt::ISODate);
    // Grounds may run over several lines: all after the first line break is taken, and
    // simplified() folds the breaks into spaces to keep the result on one line.
    const QString grounds = fact.section(QLatin1Char('\n'), 1).simplified();
    QString text = day.isValid() ? beforeDay + day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (!grounds.isEmpty())
        text += QStringLiteral(": ") + grounds;
    // With ", с " given, "2026-03-12" and no grounds become ", с 12.03.2026", while grounds
    // without a day become ": " and the grounds. With neither, the text is empty and the caller's
    // sentence simply ends.
    return text;
}

QString stateLine(const SnapshotChange& change)
{
    // stateFact() leaves a side empty only for a number that was not found, so empty can be worded
    // as absence.
    const auto words = [](const QString& state) { return state.isEmpty() ? QStringLiteral("нет в ЕГР") : state; };
    return QStringLiteral("статус ЕГР: ") + words(change.before) + QStringLiteral(" → ") + words(change.after);
}
} // namespace

namespace SnapshotChanges
{
QList<SnapshotChange> between(const Snapshot& before, const Snapshot& after)
{
    QList<SnapshotChange> changes;
    // The empty list returned here looks the same as two equal snapshots, so a caller that must
    // tell them apart has to ask failed() itself.
    if (before.failed() || after.failed())
        return changes;
    addStateChange(before, after, changes);
    // Only the first sight of a decision counts: a later change of its text, or its disappearance,
    // gives no record.
    if (before.liquidationDecision.isEmpty() && !after.liquidationDecision.isEmpty() && !endingBefore(before))
        changes.append({ChangeKind::LiquidationDecision, ChangeWeight::Stop, QString(), after.liquidationDecision});
    // Both names must be present, so a name missing from one answer is not taken for a rename. The
    // addresses below follow the same rule.
    if (before.name != after.name && !before.name.isEmpty() && !after.name.isEmpty())
        changes.append({ChangeKind::Renamed, ChangeWeight::Warning, before.name, after.name});
    if (before.address != after.address && !before.address.isEmpty() && !after.address.isEmpty())
        changes.append({ChangeKind::Moved, ChangeWeight::Warning, before.address, after.address});
    else if (before.taxAddress != after.taxAddress && !before.taxAddress.isEmpty() && !after.taxAddress.isEmpty())
        changes.append({ChangeKind::TaxRegisterMoved, ChangeWeight::Warning, before.taxAddress, after.taxAddress});
    // A code appearing where there was none is reported, unlike a name, and describe() puts a dash
    // for the missing one. The activity's name is not compared, so new wording under the same code
    // passes unnoticed.
    if (before.activityCode != after.activityCode && !after.activityCode.isEmpty())
        changes.append({ChangeKind::Activity, ChangeWeight::Notice, before.activityCode,
                        after.activityCode + QLatin1Char(' ') + after.activityName});
    addNewEvents(before, after, changes);
    addTaxChange(before, after, changes);
    addBarringChange(before, after, changes);
    addLicenceChanges(before, after, changes);
    // This relies on ChangeWeight being declared from lightest to heaviest. The sort is stable, so
    // within one weight the order of the calls above stays: a rename comes before new events, both
    // being warnings.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const SnapshotChange& a, const SnapshotChange& b) { return int(a.weight) > int(b.weight); });
    return changes;
}

QString describe(const SnapshotChange& change)
{
    // With no default branch, a compiler that checks switches over enums can point out a kind that
    // has no words yet.
    switch (change.kind) {
    case ChangeKind::State:
        return stateLine(change);
    case ChangeKind::LiquidationStarted:
        return QStringLiteral("начата ликвидация; ") + stateLine(change);
    case ChangeKind::BankruptcyStarted:
        return QStringLiteral("начато банкротство; ") + stateLine(change);
    case ChangeKind::Ceased:
        return QStringLiteral("прекратил существование; ") + stateLine(change);
    case ChangeKind::GoneFromRegister:
        return QStringLiteral("больше не найден в ЕГР");
    case ChangeKind::LiquidationDecision:
        return QStringLiteral("решение о ликвидации: ") + change.after;
    case ChangeKind::Renamed:
        return QStringLiteral("переименован: ") + quoted(change.before) + QStringLiteral(" → ") + quoted(change.after);
    case ChangeKind::Moved:
        return QStringLiteral("новый адрес: ") + change.after;
    case ChangeKind::TaxRegisterMoved:
        return QStringLiteral("новый адрес (МНС): ") + change.after;
    case ChangeKind::Activity:
        return QStringLiteral("ОКЭД: ") + (change.before.isEmpty() ? QStringLiteral("—") : change.before)
               + QStringLiteral(" → ") + change.after;
    case ChangeKind::NewEvents:
        // The events are stored one a line, and the breaks become commas because the result is a
        // single line.
        return QStringLiteral("новые события: ") + change.after.split(QLatin1Char('\n')).join(QStringLiteral(", "));
    case ChangeKind::TaxState: {
        const auto words = [](const QString& state) {
            return state.isEmpty() ? QStringLiteral("нет в налоговом реестре") : state;
        };
        return QStringLiteral("налоговый статус: ") + words(change.before) + QStringLiteral(" → ")
               + words(change.after);
    }
    // Only the new barring is worded; the day of the one before stays in the record and is not
    // shown.
    case ChangeKind::BarredFromProcurement:
        return QStringLiteral("включён в реестр поставщиков, временно не допускаемых к закупкам")
               + dayAndGrounds(change.after, QStringLiteral(", с "));
    case ChangeKind::ReleasedFromProcurement:
        return QStringLiteral("исключён из реестра поставщиков, временно не допускаемых к закупкам")
               + dayAndGrounds(change.after, QStringLiteral(", "));
    case ChangeKind::LicenceGranted:
        // Joined lines have a break only between them, so a break means two licences or more and
        // picks the plural.
        return (change.after.contains(QLatin1Char('\n')) ? QStringLiteral("новые лицензии: ")
                                                         : QStringLiteral("новая лицензия: "))
               + licenceWords(change.after);
    case ChangeKind::LicenceGone:
        return (change.before.contains(QLatin1Char('\n')) ? QStringLiteral("лицензии больше не значатся в реестре: ")
                                                          : QStringLiteral("лицензия больше не значится в реестре: "))
               + licenceWords(change.before);
    case ChangeKind::Earlier:
        return change.after;
    }
    return change.after;
}

QString text(const QList<SnapshotChange>& changes)
{
    QStringList lines;
    // The mark follows the weight and not the kind, and describe() leaves it out. A stop and a
    // warning come out as "‼ first; second".
    for (const SnapshotChange& change : changes)
        lines.append(change.weight == ChangeWeight::Stop ? StopMark + describe(change) : describe(change));
    return lines.join(QStringLiteral("; "));
}

ChangeWeight heaviest(const QList<SnapshotChange>& changes)
{
    // The whole list is looked through, so the result does not depend on the order between()
    // gives. std::max also relies on the order in which the weights are declared.
    ChangeWeight weight = ChangeWeight::Notice;
    for (const SnapshotChange& change : changes)
        weight = std::max(weight, change.weight);
    return weight;
}

std::optional<quint32> color(ChangeWeight weight)
{
    switch (weight) {
    case ChangeWeight::Stop:
        return Palette::Stop;
    case ChangeWeight::Warning:
        return Palette::Warning;
    case ChangeWeight::Notice:
        break;
    }
    // No value, instead of some number, keeps "no color of its own" apart from every real color.
    return std::nullopt;
}
} // namespace SnapshotChanges
