#pragma once

#include "registers/JournalDay.h"
#include "registers/Settings.h"
#include "watchstore/PassResult.h"
#include "watchstore/Snapshot.h"
#include "watchstore/WatchChecker.h"
#include "watchstore/WatchStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <memory>

class RegisterCalls;
class RegisterService;

// How a pass chooses.
struct PassOptions
{
    // A number is checked in full at least this often: each day takes the entries whose id mod this
    // equals the day's number mod this ([monitor] fullCheckDays).
    int fullCheckDays = 7;
    // The journal is asked at most this many days back, however long ago the last pass was.
    int maxDaysBack = 31;
    // The Minsk day to pass for; invalid: the last whole day (lastWholeDay).
    QDate today;
    // Every number in full, whatever the journal says and whoever's turn it is (vectris-monitor check
    // --full); the journal is still read, so that the next pass begins after this one.
    bool everyNumber = false;
    // The program's window makes a pass of its own when the last one is older than this ([monitor] passHours).
    int passHours = 24;
    // The digest by mail is sent on a thread of the pool rather than where the pass runs, which then
    // need not wait for the mail server: the window's pass runs on the store's thread. The pass ends
    // (finished()) when the mail server has answered.
    bool mailAside = false;

    // [monitor] fullCheckDays and passHours of the program's settings file, where they are whole numbers
    // in range.
    static PassOptions fromSettingsFile();
};

// One pass over the watch list that asks little: the state register's journal of every day since the
// last pass (one call a day), then a full check (WatchChecker) of only the watched numbers with events,
// those whose turn it is, and all of them for a day the journal could not give whole. Every check is
// stored as the window stores it, one transaction each; the pass's own state is in the store, and a
// check stored takes its number off the pass's list in the same transaction, so a pass cut off goes on
// where it stopped and stores nothing twice.
//
// Lives on the store's thread: the store is called there, and the register's answers come there.
class MonitorPass : public QObject
{
    Q_OBJECT

public:
    MonitorPass(WatchStore& store, const Settings& settings, const PassOptions& options = {},
                std::shared_ptr<RegisterService> registers = {}, QObject* parent = nullptr);
    ~MonitorPass() override;

    // The day a pass made now is for: the last Minsk day that has ended. The register's journal of a day
    // still going grows after it is read, and the next pass begins after the day it passed through, so a
    // pass made just after midnight would otherwise read a nearly empty day and never read it again.
    static QDate lastWholeDay(qint64 utcMsecs);

    // Begins the pass; finished() tells its end. Never throws.
    void start();
    void cancel();
    // Days of the journal asked by the pass under way; 0 before it asks, and when it goes on with a pass cut off.
    int journalDaysAsked() const { return m_daysAsked; }

    // The entries a pass on `today` checks in full, besides those with events.
    static bool isDue(const WatchEntry& entry, const QDate& today, int fullCheckDays);
    // Whether the window's own pass is due: one cut off, none yet, or the last one's day passHours ago.
    static bool isPassDue(const PassState& state, const QDate& today, int passHours);
    // Why a pass checks every number on the list, in the user's words: the pass it goes on with, a day
    // of the journal not had whole, events of every number, none checked yet, no pass yet, the last pass
    // long ago, or else each number's own reason. Asked only of a pass that checks them all.
    static QString wholeListWhy(const PassState& state, const QDate& today, const QList<QDate>& untrustedDays,
                                const QList<WatchEntry>& entries, const QHash<qint64, CheckReason>& reasons,
                                int fullCheckDays);

signals:
    void journalRead(const JournalDay& day);
    // The pass is about to check every number on the list, and says why (wholeListWhy) before the first.
    void wholeList(const QString& why);
    void checked(const PassCheck& check);
    void progressChanged(int done, int total);
    // The pass's end, completed or not (result.failure), after its digest was mailed or refused
    // (result.mailFailure). result.changed() is what this pass found; the digest sends it with any news
    // an earlier pass could not send (the store's DigestOutbox).
    void finished(const PassResult& result);

private:
    void askJournal(const QDate& from);
    void dayRead(const JournalDay& day);
    void choose();
    void checkTargets(const QList<WatchTarget>& targets, const QHash<qint64, CheckReason>& reasons);
    void wasChecked(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot);
    // Whether the entry is still on the list (a failure of the store counts as yes).
    bool isWatched(qint64 id) const;
    void end(const QString& failure = QString());
    void mailOutbox();
    void mailed(const QString& failure, qint64 throughId);

    WatchStore& m_store;
    PassOptions m_options;
    RegisterCalls* m_calls = nullptr;
    WatchChecker* m_checker = nullptr;
    PassResult m_result;
    PassState m_state; // as the pass found it
    QList<WatchEntry> m_entries;
    QList<JournalDay> m_days;
    int m_daysAsked = 0;
    QHash<qint64, CheckReason> m_reasons;
    bool m_ended = false;
    bool m_cancelled = false;
};
