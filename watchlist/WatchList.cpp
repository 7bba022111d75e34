/*
 * Joins the store of watched entries with the checker that refreshes them. Changes open the store
 * when needed, while reads of a closed store give empty results. check() hands entries to the
 * checker, whose checked signal comes back to store(), where the new snapshot is compared with the
 * last one and written. Calls on the store run inside guarded(), and signals tell the listeners
 * what to read again.
 */
#include "watchlist/WatchList.h"

#include "registers/SettingsFile.h"
#include "registers/TaxpayerNumber.h"
#include "watchlist/SnapshotChanges.h"
#include "watchlist/StorePassword.h"
#include "watchlist/WatchCalls.h"

#include <stdexcept>

WatchList::WatchList(const Settings& settings, const StoreLocation& location, QObject* parent,
                     std::shared_ptr<RegisterService> registers)
    : QObject(parent)
    , m_settings(settings)
    , m_location(location)
    , m_checker(new WatchChecker(settings, this, std::move(registers)))
{
    connect(m_checker, &WatchChecker::checked, this, &WatchList::store);
}

WatchList::~WatchList() = default;

template <typename Change>
bool WatchList::guarded(Change change)
{
    // Results captured by reference keep their initial value if the call throws before assigning
    // them; the readers below rely on this to return an empty list or 0.
    try {
        change();
        return true;
    } catch (const std::exception& error) {
        emit failed(QString::fromUtf8(error.what()));
        return false;
    }
}

bool WatchList::open()
{
    if (m_store)
        return true;
    // An earlier version kept the database's password in the settings file; it moves to the keychain.
    const QString moved = StorePassword::moveOutOf(*SettingsFile::open());
    QString notice;
    const bool opened = guarded([&] { m_store = WatchStore::open(m_location, &notice); });
    // Both messages can exist at once and are then joined by a line break. They are told even when
    // opening failed.
    if (!moved.isEmpty())
        notice = notice.isEmpty() ? moved : notice + QLatin1Char('\n') + moved;
    if (!notice.isEmpty()) {
        m_notice = notice;
        emit noticed(notice);
    }
    if (opened) {
        emit entriesChanged();
        announceUnseen();
    }
    return opened;
}

bool WatchList::reopen(const StoreLocation& location)
{
    // The run goes first: its ids belong to the old store, and a late result must not be written
    // into the new one under the same id.
    m_checker->cancel();
    m_store.reset();
    m_location = location;
    const bool opened = open();
    // open() emits entriesChanged only on success. After a failure the listeners must read again
    // too, and now get an empty list.
    if (!opened)
        emit entriesChanged();
    return opened;
}

QList<WatchEntry> WatchList::entries()
{
    QList<WatchEntry> entries;
    if (m_store)
        guarded([&] { entries = m_store->entries(); });
    return entries;
}

QList<CheckRecord> WatchList::timeline(qint64 id)
{
    QList<CheckRecord> records;
    if (m_store)
        guarded([&] { records = m_store->timeline(id); });
    return records;
}

int WatchList::unseenChanges()
{
    int count = 0;
    if (m_store)
        guarded([&] { count = m_store->unseenChanges(); });
    return count;
}

int WatchList::add(const QStringList& numbers)
{
    QStringList valid;
    for (const QString& number : numbers) {
        if (TaxpayerNumber::hasValidCheckDigit(number))
            valid.append(number);
    }
    int added = 0;
    // Numbers with a wrong check digit were dropped silently above. A result of 0 means a failure,
    // which has emitted failed(), or that the store added nothing.
    if (!open() || !guarded([&] { added = m_store->add(valid); }))
        return 0;
    emit entriesChanged();
    return added;
}

bool WatchList::remove(const QList<qint64>& ids)
{
    if (!open() || !guarded([&] { m_store->remove(ids); }))
        return false;
    emit entriesChanged();
    // The removed entries may have carried unseen changes, so the count is told anew.
    announceUnseen();
    return true;
}

bool WatchList::setNote(qint64 id, const QString& note)
{
    return open() && guarded([&] { m_store->setNote(id, note); });
}

bool WatchList::markSeen(const QList<qint64>& ids)
{
    if (!open() || !guarded([&] { m_store->markSeen(ids); }))
        return false;
    announceUnseen();
    return true;
}

void WatchList::check(const QList<qint64>& ids)
{
    QList<WatchTarget> targets;
    // Ids that are not in the list drop out here, and a closed store leaves no targets.
    for (const WatchEntry& entry : entries()) {
        if (ids.isEmpty() || ids.contains(entry.id))
            targets.append({entry.id, entry.number});
    }
    m_checker->check(targets);
}

void WatchList::cancel()
{
    m_checker->cancel();
}

// The change is against the entry's last snapshot that answered; a failed check is stored as a failure.
void WatchList::store(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot)
{
    if (!m_store)
        return;
    const bool stored = guarded([&] {
        Snapshot last;
        QList<SnapshotChange> changes;
        // These defaults are what a failed check stores: Verdict::Error and no changes. A first
        // successful check has no earlier snapshot to compare with, so it is also stored without
        // changes.
        Verdict verdict = Verdict::Error;
        if (!snapshot.failed()) {
            verdict = WatchCalls::verdictOf(snapshot);
            if (m_store->lastSnapshot(id, &last))
                changes = SnapshotChanges::between(last, snapshot);
        }
        m_store->storeCheck(id, checkedAt, snapshot, verdict, changes);
    });
    if (!stored) {
        // Without this, each later answer of the run would try the store again and could report
        // the same failure once per number.
        m_checker->cancel();
        return;
    }
    emit entryChecked(id);
    announceUnseen();
}

void WatchList::announceUnseen()
{
    emit unseenChanged(unseenChanges());
}
