/*
 * Keeps one watch store open and works through jobs on it one at a time, answering by signals.
 * Jobs enter through run(), which queues them and turns an exception into failed(). Changed
 * entries gather in m_touched and are read back together by sendUpdated(). A failed call leads to
 * a look at the session, and a lost session closes the store, so m_store has to be tested again
 * after a call that may have failed.
 */
#include "watchstore/StoreWorker.h"

#include "registers/SettingsFile.h"
#include "registers/Verdict.h"
#include "storage/StoreLocations.h"
#include "storage/StorePassword.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/StoreChangeListener.h"
#include "watchstore/WatchCalls.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace
{
// The program's round: a session lost is noticed within it, unless a call of the user's notices it first.
constexpr int LookMs = 30000;
} // namespace

StoreWorker::StoreWorker()
    : m_opener(&WatchStore::open)
    , m_look(new QTimer(this))
{
    // The timer is the worker's child, so it moves to another thread with it. It is started in
    // open() for a shared database, and its look takes its turn in run().
    m_look->setInterval(LookMs);
    connect(m_look, &QTimer::timeout, this, [this] { run([this] { lookAtConnection(); }); });
}

void StoreWorker::setLookInterval(int ms)
{
    m_look->setInterval(ms);
}

StoreWorker::~StoreWorker()
{
    endPass();
}

void StoreWorker::run(const std::function<void()>& job)
{
    // When a job calls run(), or a local event loop inside it does, m_running is set: the new job
    // is only queued here, and the loop of the outer call takes it.
    m_jobs.push_back(job);
    if (m_running)
        return;
    m_running = true;
    while (!m_jobs.empty()) {
        const std::function<void()> next = std::move(m_jobs.front());
        m_jobs.pop_front();
        try {
            next();
        } catch (const std::exception& error) {
            emit failed(QString::fromUtf8(error.what()));
        } catch (...) {
            // What is not a std::exception passes through guarded() and ends here; the next job
            // still runs.
            emit failed(QStringLiteral("Непредвиденная ошибка хранилища списка."));
        }
    }
    m_running = false;
}

template <typename Call>
bool StoreWorker::guarded(Call call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        emit failed(QString::fromUtf8(error.what()));
        lookAtConnection();
        return false;
    }
}

bool StoreWorker::canWrite(const QString& what)
{
    if (m_store)
        return true;
    emit failed(QStringLiteral("%1: хранилище списка не открыто.").arg(what));
    return false;
}

// A call that failed on a session that is gone fails again at once; one that failed for its own reason
// (a constraint, a lock) leaves the session answering.
void StoreWorker::lookAtConnection()
{
    // Without a store, or with a driver other than PostgreSQL's, there is no server session to ask
    // about.
    QSqlDatabase* db = m_store ? m_store->database() : nullptr;
    if (db == nullptr || db->driverName() != QLatin1String("QPSQL"))
        return;
    QSqlQuery look(*db);
    if (look.exec(QStringLiteral("SELECT 1")))
        return;
    QString why = look.lastError().databaseText().trimmed();
    if (why.isEmpty())
        why = look.lastError().driverText().trimmed();
    close();
    emit lost(QStringLiteral("Связь с общей базой потеряна: %1").arg(why));
}

void StoreWorker::close()
{
    m_look->stop();
    // endPass() releases the pass through m_store, so it comes before the store is reset.
    endPass();
    m_listener.reset();
    m_store.reset();
}

void StoreWorker::open(const StoreLocation& location, bool chosen)
{
    close();
    // Ids gathered from the store just closed mean nothing in the next one.
    m_touched.clear();
    m_handled = 0;
    m_checkFailed = false;
    QStringList notices;
    QList<WatchEntry> entries;
    int unseen = 0;
    try {
        // An earlier version kept the database's password in the settings file; it moves to the keychain.
        const QString moved = StorePassword::moveOutOf(*SettingsFile::open());
        QString notice;
        std::unique_ptr<WatchStore> store = m_opener(location, &notice);
        notices << notice << moved;
        entries = store->entries();
        unseen = store->unseenChanges();
        // Kept only after both reads succeeded: if one throws, no store is left open.
        m_store = std::move(store);
        listen();
        if (location.kind == StoreLocation::Kind::Postgres)
            m_look->start();
    } catch (const std::exception& error) {
        notices.removeAll(QString());
        if (!notices.isEmpty())
            emit noticed(notices.join(QLatin1Char('\n')));
        emit openFailed(QString::fromUtf8(error.what()));
        return;
    }
    // Reached only with the store open, so a location that failed to open is not saved.
    if (chosen) {
        StoreLocations::save(*SettingsFile::open(), location);
        if (location.kind == StoreLocation::Kind::Postgres)
            notices << StorePassword::keep(location, location.password);
    }
    notices.removeAll(QString());
    if (!notices.isEmpty())
        emit noticed(notices.join(QLatin1Char('\n')));
    emit opened(entries, unseen);
}

void StoreWorker::readAll()
{
    QList<WatchEntry> entries;
    int unseen = 0;
    if (m_store && guarded([&] {
            entries = m_store->entries();
            unseen = m_store->unseenChanges();
        }))
        emit entriesRead(entries, unseen);
}

void StoreWorker::listen()
{
    QSqlDatabase* db = m_store->database();
    if (db == nullptr)
        return;
    m_listener = std::make_unique<StoreChangeListener>(*db);
    // Goes through run(), so a change heard in the middle of a job is read after it.
    connect(m_listener.get(), &StoreChangeListener::changedElsewhere, this, [this] {
        run([this] {
            QList<WatchEntry> entries;
            int unseen = 0;
            if (m_store && guarded([&] {
                    entries = m_store->entries();
                    unseen = m_store->unseenChanges();
                }))
                emit entriesHeard(entries, unseen);
        });
    });
}

void StoreWorker::readTimeline(qint64 id)
{
    QList<CheckRecord> records;
    if (m_store && guarded([&] { records = m_store->timeline(id); }))
        emit timelineRead(id, records);
}

void StoreWorker::add(const QStringList& numbers, const QStringList& skipped)
{
    // With no numbers there is no write to report as lost, so a closed store is passed over in
    // silence; an open one still leads to added() with the skipped numbers.
    if (!numbers.isEmpty()
        && !canWrite(QStringLiteral("Не добавлены в список номера %1").arg(numbers.join(QStringLiteral(", ")))))
        return;
    int count = 0;
    if (!m_store || !guarded([&] { count = m_store->add(numbers); }))
        return;
    readAll();
    emit added(count, skipped);
}

void StoreWorker::remove(const QList<qint64>& ids)
{
    if (canWrite(QStringLiteral("Не удалены из списка")) && guarded([&] { m_store->remove(ids); }))
        readAll();
}

void StoreWorker::setNote(qint64 id, const QString& note)
{
    if (canWrite(QStringLiteral("Заметка не сохранена")) && guarded([&] { m_store->setNote(id, note); }))
        touch(id);
}

void StoreWorker::markSeen(const QList<qint64>& ids)
{
    if (!canWrite(QStringLiteral("Изменения не отмечены просмотренными")) || !guarded([&] { m_store->markSeen(ids); }))
        return;
    for (const qint64 id : ids)
        touch(id);
}

void StoreWorker::store(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot)
{
    // Counted before anything can fail: of three results whose second cannot be stored, one entry
    // is touched but three are handled.
    ++m_handled;
    sendSoon();
    if (m_checkFailed)
        return;
    if (!m_store) {
        m_checkFailed = true;
        emit checkFailed(QStringLiteral("Результаты проверки не сохранены: хранилище списка не открыто."));
        return;
    }
    try {
        storeCheck(id, checkedAt, snapshot);
    } catch (const std::exception& error) {
        // Stays set until beginCheck(), so a failure is told once and the results after it are
        // dropped.
        m_checkFailed = true;
        emit checkFailed(QString::fromUtf8(error.what()));
        lookAtConnection();
        return;
    }
    touch(id);
}

// The change is against the entry's last snapshot that answered; a failed check is stored as a failure.
void StoreWorker::storeCheck(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot)
{
    Snapshot stored = snapshot;
    QList<SnapshotChange> changes;
    Verdict verdict = Verdict::Error;
    if (!stored.failed()) {
        verdict = WatchCalls::verdictOf(stored);
        Snapshot last;
        // With no earlier answer, as on a first check, there are no changes. Otherwise the last
        // snapshot is worked in before the comparison, so the changes describe exactly what is
        // then stored.
        if (m_store->lastSnapshot(id, &last)) {
            stored.keepUnknownFrom(last);
            changes = SnapshotChanges::between(last, stored);
        }
    }
    m_store->storeCheck(id, checkedAt, stored, verdict, changes);
}

void StoreWorker::touch(qint64 id)
{
    m_touched.insert(id);
    sendSoon();
}

// Behind the jobs already asked for: a run's results stored one after another are read back once.
void StoreWorker::sendSoon()
{
    // The flag stays set until sendUpdated() runs, so fifty touches before that queue one read.
    if (std::exchange(m_sendAsked, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { run([this] { sendUpdated(); }); }, Qt::QueuedConnection);
}

void StoreWorker::sendUpdated()
{
    // Flag, ids and count are reset before the read and the signal, so a touch made from then on
    // asks for another send.
    m_sendAsked = false;
    const QSet<qint64> touched = std::exchange(m_touched, {});
    const int handled = std::exchange(m_handled, 0);
    if (touched.isEmpty() && handled == 0)
        return;
    QList<WatchEntry> updated;
    int unseen = 0;
    if (m_store && !touched.isEmpty()) {
        guarded([&] {
            for (const WatchEntry& entry : m_store->entries()) {
                if (touched.contains(entry.id))
                    updated.append(entry);
            }
            unseen = m_store->unseenChanges();
        });
    }
    // Sent with an empty list too: the count of handled checks goes out even when the store is
    // closed or the read failed.
    emit entriesUpdated(updated, unseen, handled);
}

void StoreWorker::finish()
{
    close();
    m_touched.clear();
    // Ends the loop of whichever thread runs this, so finish() has to run on the worker's own
    // thread.
    QThread::currentThread()->quit();
}
