/*
 * Keeps the watch list's state on the thread of its owner and hands the database work to a worker
 * on a second thread. Requests go out as queued jobs, and answers come back as signals to the was…
 * and were… handlers, which update the kept entries and counts before telling listeners. Most
 * requests do nothing unless the store is open, while adding numbers opens it first. Answers to
 * checks take a longer way: the checker's results are posted to the worker, whose update then
 * brings the stored entries back.
 */
#include "watchstore/WatchList.h"

#include "registers/TaxpayerNumber.h"
#include "watchstore/StoreThreads.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

WatchList::WatchList(const Settings& settings, const StoreLocation& location, QObject* parent,
                     std::shared_ptr<RegisterService> registers, BarredCopy* barredCopy)
    : QObject(parent)
    , m_settings(settings)
    , m_location(location)
    , m_thread(new QThread(this))
    , m_worker(new StoreWorker)
    , m_checker(new WatchChecker(settings, this, std::move(registers), barredCopy))
    , m_retry(new QTimer(this))
{
    // What crosses between the threads.
    qRegisterMetaType<WatchEntry>();
    qRegisterMetaType<QList<WatchEntry>>();
    qRegisterMetaType<CheckRecord>();
    qRegisterMetaType<QList<CheckRecord>>();
    qRegisterMetaType<Snapshot>();
    qRegisterMetaType<StoreLocation>();
    qRegisterMetaType<QList<qint64>>();

    m_thread->setObjectName(QStringLiteral("WatchStore"));
    // The worker was made without a parent because Qt refuses to move an object that has one. Once
    // it lives on the other thread, the automatic connections below are queued, so their handlers
    // run on this object's thread and need no lock on the members.
    m_worker->moveToThread(m_thread);
    connect(m_worker, &StoreWorker::opened, this, &WatchList::wasOpened);
    connect(m_worker, &StoreWorker::openFailed, this, &WatchList::openFailed);
    connect(m_worker, &StoreWorker::lost, this, &WatchList::wasLost);
    connect(m_worker, &StoreWorker::noticed, this, &WatchList::wasNoticed);
    connect(m_worker, &StoreWorker::entriesRead, this, &WatchList::wasRead);
    connect(m_worker, &StoreWorker::entriesHeard, this, &WatchList::wasHeard);
    connect(m_worker, &StoreWorker::entriesUpdated, this, &WatchList::wereUpdated);
    connect(m_worker, &StoreWorker::timelineRead, this, &WatchList::timelineRead);
    // An answer that arrives after the store was lost or while another is opening is dropped.
    connect(m_worker, &StoreWorker::added, this, [this](int count, const QStringList& skipped) {
        if (isOpen())
            emit added(count, skipped);
    });
    connect(m_worker, &StoreWorker::failed, this, &WatchList::failed);
    connect(m_worker, &StoreWorker::passProgressChanged, this, [this](int done, int total, const QString& why) {
        m_passing = true;
        m_passDone = done;
        m_passTotal = total;
        m_passWhy = why;
        emit passProgressChanged(done, total, why);
    });
    connect(m_worker, &StoreWorker::passFinished, this, [this](const PassResult& result) {
        // Cleared before the signal, so a slot that asks isPassing() is told false.
        m_passing = false;
        emit passFinished(result);
    });
    // When a check could not be stored, the rest of the run is given up, and the count goes to
    // zero so that isStoring() does not stay true.
    connect(m_worker, &StoreWorker::checkFailed, this, [this](const QString& message) {
        m_checker->cancel();
        m_checksToStore = 0;
        emit failed(message);
    });
    // Each answer is stored on the store's thread, in the order the answers came.
    connect(m_checker, &WatchChecker::checked, this,
            [this](qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot) {
                // Counted here and taken off in wereUpdated(), so isStoring() covers the time the
                // result spends in the worker's queue.
                ++m_checksToStore;
                post([id, checkedAt, snapshot](StoreWorker& worker) { worker.store(id, checkedAt, snapshot); });
            });
    m_retry->setSingleShot(true);
    m_retry->setInterval(30000);
    connect(m_retry, &QTimer::timeout, this, &WatchList::retryQuietly);
    m_thread->start();
}

// The checks already answered were handed to the worker before its last job, which closes the store: they
// are stored first. An open under way may wait for PostgreSQL's connect time-out or the keychain: its thread
// is left to end on its own, and tells what it could not store in the log, since no window is left to.
WatchList::~WatchList()
{
    m_checker->cancel();
    // Outside an open the wait is for the jobs already queued. wait() has no time limit, and the
    // worker is deleted only after its thread has ended, when no job can be using it.
    if (m_state != State::Opening) {
        post([](StoreWorker& worker) { worker.finish(); });
        m_thread->wait();
        delete m_worker;
        return;
    }
    StoreWorker* worker = m_worker;
    const auto log = [](const QString& message) { qWarning("%s", qUtf8Printable(message)); };
    // Direct connections with the worker as context run on the store's thread, so they still work
    // after this object is gone.
    connect(worker, &StoreWorker::failed, worker, log, Qt::DirectConnection);
    connect(worker, &StoreWorker::checkFailed, worker, log, Qt::DirectConnection);
    connect(worker, &StoreWorker::openFailed, worker, log, Qt::DirectConnection);
    // Emitted on the thread as it ends: the worker goes there, where its connection was made.
    connect(
        m_thread, &QThread::finished, worker, [worker] { delete worker; }, Qt::DirectConnection);
    post([](StoreWorker& worker) { worker.finish(); });
    // Without this, the QObject destructor would delete the thread as a child while it still runs,
    // which Qt treats as fatal.
    m_thread->setParent(nullptr);
    StoreThreads::leave(m_thread);
}

template <typename Job>
void WatchList::post(Job job)
{
    // The job holds the worker's pointer and not `this`, because in the destructor's second branch
    // queued jobs outlive the list. Callers likewise capture values, never members by reference.
    StoreWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, job] { worker->run([worker, job] { job(*worker); }); }, Qt::QueuedConnection);
}

void WatchList::setStoreOpener(const StoreWorker::Opener& opener)
{
    post([opener](StoreWorker& worker) { worker.setOpener(opener); });
}

void WatchList::setRetryInterval(int ms)
{
    m_retry->setInterval(ms);
    post([ms](StoreWorker& worker) { worker.setLookInterval(ms); });
}

// Asked behind the open, so it finds the store open, or finds none and does nothing; asked again at every
// later open, which takes the pass's lock again on a session made anew.
void WatchList::passInBackground()
{
    m_passWanted = true;
    post([settings = m_settings, location = m_location](StoreWorker& worker) {
        worker.passIfDue(settings, location, PassOptions::fromSettingsFile());
    });
}

void WatchList::open()
{
    if (m_state == State::Open || m_state == State::Opening)
        return;
    // After a failure, a call from the user ends the silence: if this open fails too, failed() is
    // emitted.
    m_quietOpen = false;
    startOpen();
}

void WatchList::retryQuietly()
{
    if (m_state != State::Failed)
        return;
    m_quietOpen = true;
    startOpen();
}

void WatchList::reopen(const StoreLocation& location)
{
    // Results of the old list must not reach the new store, where the same ids may belong to other
    // numbers. Unlike open(), this goes ahead even while an open is under way.
    m_checker->cancel();
    m_location = location;
    // Stays set through failed opens, so a later retry still passes the choice on; wasOpened()
    // clears it.
    m_chosen = true;
    m_quietOpen = false;
    startOpen();
}

void WatchList::startOpen()
{
    // Each open gets one answer, and only the last counts. With open() followed at once by
    // reopen() the count is 2: the first answer lowers it to 1 and is ignored, the second lowers
    // it to 0 and is applied.
    ++m_opensAsked;
    m_retry->stop();
    m_checksToStore = 0;
    m_state = State::Opening;
    m_openFailure.clear();
    const bool hadEntries = !m_entries.isEmpty();
    m_entries.clear();
    post([location = m_location, chosen = m_chosen](StoreWorker& worker) { worker.open(location, chosen); });
    emit stateChanged();
    if (hadEntries)
        emit entriesChanged();
}

void WatchList::wasOpened(const QList<WatchEntry>& entries, int unseen)
{
    if (--m_opensAsked > 0)
        return;
    m_state = State::Open;
    m_chosen = false;
    m_entries = entries;
    // State and entries are set before any signal goes out, so slots may read them through the
    // getters.
    emit stateChanged();
    emit opened();
    emit entriesChanged();
    tellUnseen(unseen);
    emit entriesLearned({}, m_entries);
    if (m_passWanted)
        passInBackground();
}

void WatchList::openFailed(const QString& message)
{
    if (--m_opensAsked > 0)
        return;
    // A quiet retry that fails still updates the state and the reason, and starts the timer again;
    // only the message is held back.
    m_state = State::Failed;
    m_openFailure = message;
    m_retry->start();
    emit stateChanged();
    if (!m_quietOpen)
        emit failed(message);
    emit entriesChanged();
}

void WatchList::wasLost(const QString& message)
{
    // A loss told while a new open is already under way belongs to the old connection and must not
    // turn Opening into Failed.
    if (!isOpen())
        return;
    m_checker->cancel();
    m_checksToStore = 0;
    m_state = State::Failed;
    m_openFailure = message;
    m_entries.clear();
    m_retry->start();
    emit stateChanged();
    emit failed(message);
    emit entriesChanged();
}

void WatchList::wasNoticed(const QString& message)
{
    m_notice = message;
    emit noticed(message);
}

void WatchList::wasRead(const QList<WatchEntry>& entries, int unseen)
{
    // What the store before a reopen answered is of no use any more.
    if (!isOpen())
        return;
    m_entries = entries;
    emit entriesChanged();
    tellUnseen(unseen);
}

void WatchList::wasHeard(const QList<WatchEntry>& entries, int unseen)
{
    if (!isOpen())
        return;
    // Taken before wasRead() replaces the list, since listeners compare the two.
    const QList<WatchEntry> known = m_entries;
    wasRead(entries, unseen);
    emit entriesLearned(known, m_entries);
}

void WatchList::wereUpdated(const QList<WatchEntry>& entries, int unseen, int checksHandled)
{
    // Done before the early return, so the count falls even when the entries could not be read.
    // With 3 waiting and 2 handled, 1 is left; a late answer after startOpen() reset the count
    // stays at 0 instead of going negative.
    m_checksToStore = std::max(0, m_checksToStore - checksHandled);
    // None when they could not be read (failed() has said why) or are gone: the count is not known then.
    if (!isOpen() || entries.isEmpty())
        return;
    // Matched by id and replaced in place, so the order holds, and an entry no longer in the list
    // is not brought back.
    for (const WatchEntry& entry : entries) {
        for (WatchEntry& kept : m_entries) {
            if (kept.id == entry.id)
                kept = entry;
        }
    }
    emit entriesUpdated(entries);
    tellUnseen(unseen);
}

void WatchList::tellUnseen(int count)
{
    m_unseen = count;
    emit unseenChanged(count);
}

void WatchList::readTimeline(qint64 id)
{
    if (isOpen())
        post([id](StoreWorker& worker) { worker.readTimeline(id); });
}

void WatchList::add(const QStringList& numbers)
{
    QStringList valid;
    QStringList skipped;
    for (const QString& number : numbers)
        (TaxpayerNumber::hasValidCheckDigit(number) ? valid : skipped).append(number);
    // The open is queued ahead of the add, so numbers may be given while the store is closed. The
    // job is posted even when no number is valid, to carry the skipped ones.
    open();
    post([valid, skipped](StoreWorker& worker) { worker.add(valid, skipped); });
}

void WatchList::remove(const QList<qint64>& ids)
{
    if (isOpen())
        post([ids](StoreWorker& worker) { worker.remove(ids); });
}

void WatchList::setNote(qint64 id, const QString& note)
{
    if (isOpen())
        post([id, note](StoreWorker& worker) { worker.setNote(id, note); });
}

void WatchList::markSeen(const QList<qint64>& ids)
{
    if (isOpen())
        post([ids](StoreWorker& worker) { worker.markSeen(ids); });
}

void WatchList::check(const QList<qint64>& ids)
{
    if (!isOpen())
        return;
    QList<WatchTarget> targets;
    // Ids that are not in the list are passed over.
    for (const WatchEntry& entry : m_entries) {
        if (ids.isEmpty() || ids.contains(entry.id))
            targets.append({entry.id, entry.number});
    }
    // Asked before the checker starts, so this job runs ahead of any result of the run. Entries
    // added to a run already going do not begin another.
    if (!m_checker->isRunning())
        post([](StoreWorker& worker) { worker.beginCheck(); });
    m_checker->check(targets);
}

void WatchList::cancel()
{
    // Results already posted are still stored, so the count of checks to store is left alone.
    m_checker->cancel();
}
