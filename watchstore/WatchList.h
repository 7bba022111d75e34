#pragma once

#include "registers/Settings.h"
#include "watchstore/StoreWorker.h"
#include "watchstore/WatchChecker.h"
#include "watchstore/WatchStore.h"

#include <QObject>

#include <memory>
#include <utility>

class BarredCopy;
class QThread;
class QTimer;

// The watch list as the program uses it: its store, opened when first needed, and the checks that fill
// it. The store works on a thread of its own (StoreWorker); this side keeps what it was last told (the
// entries, the count of unseen changes), asks for the rest, and hears back through signals. Every
// failure of the store reaches the user as failed(message); none escapes to the event loop.
class WatchList : public QObject
{
    Q_OBJECT

public:
    // The checks go through `registers`, the program's one service; a service of its own when none. With
    // the program's copy of the register of barred suppliers, they look each number up in it too.
    WatchList(const Settings& settings, const StoreLocation& location, QObject* parent = nullptr,
              std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    // Stores what was already checked, closes the store and joins its thread; a thread still opening (a
    // shared database that does not answer) is left to end on its own (StoreThreads), and what it could
    // not store is written to the program's log.
    ~WatchList() override;

    // Asks the store to open unless it is open or opening; opened() or failed() tells how it went. A
    // damaged file moved aside is told by noticed(), and kept until takeNotice() so that a window opened
    // later still tells the user. A store that failed or whose connection was lost is asked again every
    // 30 s without a word, and at once by open() ("Обновить", the window opened again).
    void open();
    bool isOpen() const { return m_state == State::Open; }
    bool isOpening() const { return m_state == State::Opening; }
    // Why the last open failed; empty unless it did.
    const QString& openFailure() const { return m_openFailure; }
    // Closes the store and opens the one at `location`, which the user chose: once open (by this call
    // or a later one), it is saved as the list's place and its password kept.
    void reopen(const StoreLocation& location);
    const StoreLocation& location() const { return m_location; }
    // The notice of the last open not yet shown to the user; empty once taken.
    QString takeNotice() { return std::exchange(m_notice, QString()); }

    // As the store last told them; empty while it is not open.
    const QList<WatchEntry>& entries() const { return m_entries; }
    int unseenChanges() const { return m_unseen; }
    // Asks for the entry's checks; timelineRead() brings them.
    void readTimeline(qint64 id);

    // Numbers without a valid check digit are left out, and told by added().
    void add(const QStringList& numbers);
    void remove(const QList<qint64>& ids);
    void setNote(qint64 id, const QString& note);
    void markSeen(const QList<qint64>& ids);

    // Checks the entries again; an empty list checks them all.
    void check(const QList<qint64>& ids = {});
    void cancel();
    // The monitor's pass, made on the store's thread once the store is open, when the last pass is older
    // than [monitor] passHours and no one else is passing; passFinished() tells its end.
    void passInBackground();
    // The pass in the background under way, as far as passProgressChanged() last told.
    bool isPassing() const { return m_passing; }
    int passDone() const { return m_passDone; }
    int passTotal() const { return m_passTotal; }
    const QString& passWhy() const { return m_passWhy; }
    // Checks answered and not yet stored (and shown by entriesUpdated()).
    bool isStoring() const { return m_checksToStore > 0; }
    WatchChecker& checker() const { return *m_checker; }

    // The thread the store works on, and how it is opened (a test's double instead of WatchStore::open).
    QThread* storeThread() const { return m_thread; }
    void setStoreOpener(const StoreWorker::Opener& opener);
    // How often a store that failed is opened again, and an open shared database looked at; 30 s.
    void setRetryInterval(int ms);

signals:
    void opened();
    // Opening began, or ended either way.
    void stateChanged();
    void entriesChanged();
    // The entries a check, a note or a look changed, as stored now; entries() has them already.
    void entriesUpdated(const QList<WatchEntry>& entries);
    void timelineRead(qint64 id, const QList<CheckRecord>& records);
    void added(int count, const QStringList& skipped);
    void unseenChanged(int count);
    // The entries as known before and as the store has them now, when the list learned of them otherwise
    // than through its own checks: at open (`known` empty), and when another program changed the store.
    void entriesLearned(const QList<WatchEntry>& known, const QList<WatchEntry>& now);
    void failed(const QString& message);
    void noticed(const QString& message);
    // How far the pass in the background is; `why` says why it checks the whole list, empty when it
    // checks only a part.
    void passProgressChanged(int done, int total, const QString& why);
    // A pass ended; result.changed() are its news, for a digest or a message.
    void passFinished(const PassResult& result);

private:
    enum class State
    {
        Closed,
        Opening,
        Open,
        Failed,
    };

    // Runs the job on the store's thread, after every job asked before it.
    template <typename Job>
    void post(Job job);
    void startOpen();
    void retryQuietly();
    void wasLost(const QString& message);
    void wasOpened(const QList<WatchEntry>& entries, int unseen);
    void openFailed(const QString& message);
    void wasNoticed(const QString& message);
    void wasRead(const QList<WatchEntry>& entries, int unseen);
    void wasHeard(const QList<WatchEntry>& entries, int unseen);
    void wereUpdated(const QList<WatchEntry>& entries, int unseen, int checksHandled);
    void tellUnseen(int count);

    Settings m_settings;
    StoreLocation m_location;
    QThread* m_thread = nullptr;
    StoreWorker* m_worker = nullptr; // lives on m_thread
    State m_state = State::Closed;
    int m_opensAsked = 0;      // answers to all but the last are of a store no longer wanted
    bool m_chosen = false;     // the location is the user's choice, not yet saved: it is once it opens
    bool m_quietOpen = false;  // the open under way is a retry of the timer's: its failure raises no message
    bool m_passWanted = false; // the pass is asked again at every open
    QString m_openFailure;
    QList<WatchEntry> m_entries;
    int m_unseen = 0;
    int m_checksToStore = 0;
    QString m_notice;
    WatchChecker* m_checker = nullptr;
    bool m_passing = false;
    int m_passDone = 0;
    int m_passTotal = 0;
    QString m_passWhy;
    QTimer* m_retry = nullptr;
};
