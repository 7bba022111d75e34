/*
 * Turns two states of the watch list into the title and text of a tray notice. newStops picks the
 * entries worth a message, and of words them: a single partner gets its name and its stop changes,
 * several get a count and a list of names. ofPass takes the same path with entries built from a
 * background pass.
 */
#include "watchlist/ChangeTrayNotice.h"

#include "watchstore/SnapshotChanges.h"

#include <algorithm>

namespace
{
// Names listed in a notice of several partners; the window shows the rest.
constexpr int NamesShown = 3;

QString nameOf(const WatchEntry& entry)
{
    return entry.name.isEmpty() ? QStringLiteral("УНП ") + entry.number : entry.name;
}

// "у 2 контрагентов", "у 21 контрагента".
QString partnersGenitive(qsizetype count)
{
    // 21 gives 21 % 10 == 1 and 21 % 100 == 21, so it is singular; 11 and 111 both leave 11 and
    // take the plural form.
    const bool singular = count % 10 == 1 && count % 100 != 11;
    return QStringLiteral("%1 %2").arg(count).arg(singular ? QStringLiteral("контрагента")
                                                           : QStringLiteral("контрагентов"));
}

bool knownAlready(const QList<WatchEntry>& known, const WatchEntry& entry)
{
    // Both id and time must match: a known partner that changed again at another time counts as
    // new.
    return std::any_of(known.cbegin(), known.cend(), [&entry](const WatchEntry& old) {
        return old.id == entry.id && old.changedAt == entry.changedAt;
    });
}
} // namespace

QList<WatchEntry> ChangeTrayNotice::newStops(const QList<WatchEntry>& known, const QList<WatchEntry>& now)
{
    QList<WatchEntry> found;
    for (const WatchEntry& entry : now) {
        if (!entry.changeSeen && SnapshotChanges::heaviest(entry.changes) == ChangeWeight::Stop
            && !knownAlready(known, entry))
            found.append(entry);
    }
    return found;
}

ChangeTrayNotice ChangeTrayNotice::of(const QList<WatchEntry>& known, const QList<WatchEntry>& now)
{
    const QList<WatchEntry> stops = newStops(known, now);
    ChangeTrayNotice notice;
    if (stops.isEmpty())
        return notice;
    if (stops.size() == 1) {
        const WatchEntry& entry = stops.first();
        // The entry may carry lighter changes too; the notice quotes only the stop-level ones.
        QList<SnapshotChange> heavy;
        std::copy_if(entry.changes.cbegin(), entry.changes.cend(), std::back_inserter(heavy),
                     [](const SnapshotChange& change) { return change.weight == ChangeWeight::Stop; });
        notice.title = QStringLiteral("Мои контрагенты: важное изменение у ") + nameOf(entry);
        notice.text = SnapshotChanges::text(heavy);
        return notice;
    }
    notice.title = QStringLiteral("Мои контрагенты: важные изменения у ") + partnersGenitive(stops.size());
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(stops.size(), NamesShown); ++i)
        names.append(nameOf(stops.at(i)));
    // With five stops the text is three names and "и ещё 2".
    if (stops.size() > NamesShown)
        names.append(QStringLiteral("и ещё %1").arg(stops.size() - NamesShown));
    notice.text = names.join(QStringLiteral(", "));
    return notice;
}

ChangeTrayNotice ChangeTrayNotice::ofPass(const PassResult& result)
{
    QList<WatchEntry> found;
    for (const PassCheck& check : result.changed()) {
        WatchEntry entry;
        entry.id = check.id;
        entry.number = check.number;
        entry.name = check.name;
        entry.changes = check.changes;
        // newStops skips seen entries, so this has to be false. changedAt can stay unset, because
        // the known list given to of is empty and no times are compared.
        entry.changeSeen = false;
        found.append(entry);
    }
    return of({}, found);
}
