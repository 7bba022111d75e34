#pragma once

#include "registers/Settings.h"
#include "watchstore/MonitorPass.h"
#include "watchstore/PassLock.h"
#include "watchstore/WatchStore.h"

#include <QObject>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>

class QTimer;
class StoreChangeListener;

// The watch list's store on a thread of its own (WatchList's): the store is opened there, with the
// password's lookup, and every call of it runs there, since a Qt SQL connection is used only on the
// thread that opened it. Answers go out as signals; a failure is told as a message and never thrown.
class StoreWorker : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<std::unique_ptr<WatchStore>(const StoreLocation& location, QString* notice)>;

    StoreWorker();
    ~StoreWorker() override;

    // Runs the job on the worker's thread after those asked before it. The keychain is waited for in a
    // local event loop, where later jobs come in; they wait their turn rather than run inside the open.
    void run(const std::function<void()>& job);

    // The jobs. `chosen`: the user chose the location, which is saved and its password kept once open.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void open(const StoreLocation& location, bool chosen);
    void readTimeline(qint64 id);
    void add(const QStringList& numbers, const QStringList& skipped);
    void remove(const QList<qint64>& ids);
    void setNote(qint64 id, const QString& note);
    void markSeen(const QList<qint64>& ids);
    // A new check begins: its results are stored even if the last one's failed to be.
    void beginCheck() { m_checkFailed = false; }
    void store(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot);
    // The monitor's pass over the open store, made here when the last one is older than
    // options.passHours and no other program or monitor is passing; passFinished() tells its end.
    void passIfDue(const Settings& settings, const StoreLocation& location, const PassOptions& options);
    // Closes the store and ends the thread's event loop.
    void finish();
    // How often an open shared database is asked whether its session is still there.
    void setLookInterval(int ms);

signals:
    void opened(const QList<WatchEntry>& entries, int unseen);
    void openFailed(const QString& message);
    // The shared database's session ended under the open store (a restart of the server, the network
    // gone): the store is closed, with its notifications and the pass's lock, until it is opened again.
    void lost(const QString& message);
    void noticed(const QString& message);
    void entriesRead(const QList<WatchEntry>& entries, int unseen);
    // Read again because another program changed the store.
    void entriesHeard(const QList<WatchEntry>& entries, int unseen);
    // The entries changed by checks, notes or a look, as stored now, and how many checks were handled
    // (stored, or dropped after a failure) since the last time.
    void entriesUpdated(const QList<WatchEntry>& entries, int unseen, int checksHandled);
    void timelineRead(qint64 id, const QList<CheckRecord>& records);
    void added(int count, const QStringList& skipped);
    void failed(const QString& message);
    // A check could not be stored; the rest of the run is not stored either.
    void checkFailed(const QString& message);
    // How far the pass is; `why` is why it checks the whole list, empty when it checks only a part.
    void passProgressChanged(int done, int total, const QString& why);
    void passFinished(const PassResult& result);

private:
    // Runs a call of the store; a failure is told by failed() and gives false.
    template <typename Call>
    bool guarded(Call call);
    void storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot);
    // False, and the write's failure told, when no store is open: a write is never dropped unsaid.
    bool canWrite(const QString& what);
    // After a call failed: whether the session is gone, and then lost().
    void lookAtConnection();
    void close();
    void readAll();
    void listen();
    // Marks the entry changed; the changed ones are read back together once the jobs at hand are done.
    void touch(qint64 id);
    void sendSoon();
    void sendUpdated();
    void endPass();

    Opener m_opener;
    std::unique_ptr<WatchStore> m_store;
    std::unique_ptr<StoreChangeListener> m_listener; // on m_store's connection, so gone before it
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    bool m_checkFailed = false;
    QSet<qint64> m_touched;
    int m_handled = 0;
    bool m_sendAsked = false;
    MonitorPass* m_pass = nullptr; // the pass under way, on this thread
    std::unique_ptr<PassLock> m_passLock;
    QString m_passWhy;
    QTimer* m_look = nullptr; // asks an open shared database now and then; on this thread
};
