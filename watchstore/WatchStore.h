#pragma once

#include "registers/Verdict.h"
#include "storage/StoreLocation.h"
#include "watchstore/DigestOutbox.h"
#include "watchstore/Snapshot.h"
#include "watchstore/SnapshotChange.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QSqlDatabase;

// One watched number.
struct WatchEntry
{
    qint64 id = 0;
    QString number;
    QString note; // the user's own
    QString name; // the name the last check that answered found (the state register's, else the tax one's)
    QDateTime added;
    // The last check, if any.
    QDateTime lastChecked;
    bool lastFailed = false;
    std::optional<Verdict> lastVerdict; // the verdict of the last check; none before the first
    // The verdict of the last check that answered, none when none did; and why the last check failed,
    // empty when it answered. A failed check leaves the verdict known before it in sight.
    std::optional<Verdict> knownVerdict;
    QString failure;
    // What changed at the last check that saw a change; empty for none.
    QList<SnapshotChange> changes;
    QDateTime changedAt;
    bool changeSeen = true;
};

// Where the monitor's passes stand (MonitorPass).
struct PassState
{
    QDate passedThrough;   // the day the last finished pass was made for; invalid before the first
    QDate underWay;        // the day of a pass begun and cut off; invalid when none
    QList<qint64> pending; // the entries that pass has yet to check
};

// One check of an entry, for its timeline.
struct CheckRecord
{
    QDateTime checkedAt;
    Verdict verdict = Verdict::Pending; // Error for a check that failed
    Snapshot snapshot;
    QList<SnapshotChange> changes; // against the check before; empty for the first check and for no change
};

// The watch list's storage: entries, the snapshots their checks saw and what changed. Every method
// throws std::runtime_error with a message in Russian when the database fails.
class WatchStore
{
public:
    virtual ~WatchStore() = default;

    // Opens (and makes or migrates) the store. A SQLite file that is no database or is damaged is moved
    // aside under a dated name and a new one is made; `notice` then says so, in Russian.
    static std::unique_ptr<WatchStore> open(const StoreLocation& location, QString* notice = nullptr);

    virtual int schemaVersion() const = 0;

    virtual QList<WatchEntry> entries() const = 0;
    // Adds the numbers not yet watched; gives how many were added.
    virtual int add(const QStringList& numbers) = 0;
    virtual void remove(const QList<qint64>& ids) = 0;
    virtual void setNote(qint64 id, const QString& note) = 0;

    // Stores one check in one transaction: a snapshot equal to the entry's last one is not stored again,
    // only the check's time. `changes` is what changed against the last snapshot (empty for none; a
    // failed check's are not kept).
    virtual void storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot, Verdict verdict,
                            const QList<SnapshotChange>& changes) = 0;
    // The entry's last snapshot, if it has one.
    virtual bool lastSnapshot(qint64 id, Snapshot* snapshot) const = 0;
    // Every check of the entry, oldest first.
    virtual QList<CheckRecord> timeline(qint64 id) const = 0;

    // Changes not yet seen, and marking them seen.
    virtual int unseenChanges() const = 0;
    virtual void markSeen(const QList<qint64>& ids) = 0;

    // The connection, for hearing of other programs' changes on it (StoreChangeListener); none for a
    // store that is no database.
    virtual QSqlDatabase* database() { return nullptr; }
    // The monitor's passes; a store that keeps none (a test's double) throws. A check stored takes its
    // entry off the pending ones in the same transaction, and puts the changes it found, if any, into
    // the digest's outbox.
    virtual PassState passState() const;
    // A pass begun for `day` that will check these entries, recorded in one transaction.
    virtual void beginPass(const QDate& day, const QList<qint64>& ids);
    // The pass is done: `day` is passed through and nothing is pending.
    virtual void finishPass(const QDate& day);
    // The digest's news not yet mailed, and clearing them once a mail took them (or none was asked for).
    virtual DigestOutbox digestOutbox() const;
    virtual void clearDigestOutbox(qint64 throughId);
    // Takes the right to pass for as long as this store stays open, unless another holds it: on
    // PostgreSQL an advisory lock of this connection. An SQLite file is held by PassLock's file instead.
    virtual bool tryHoldPasses();
    // Gives the right back before the store closes, for a program that stays open after its pass.
    virtual void releasePasses() {}
};
