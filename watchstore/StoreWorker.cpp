#include "watchstore/StoreWorker.h"

#include "registers/SettingsFile.h"
#include "registers/Verdict.h"
#include "storage/StoreLocations.h"
#include "storage/StorePassword.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/StoreChangeListener.h"
#include "watchstore/WatchCalls.h"

#include <QThread>

#include <stdexcept>
#include <utility>

StoreWorker::StoreWorker()
    : m_opener(&WatchStore::open)
{
}

StoreWorker::~StoreWorker()
{
    endPass();
}

void StoreWorker::run(const std::function<void()>& job)
{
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
        return false;
    }
}

void StoreWorker::open(const StoreLocation& location, bool chosen)
{
    endPass();
    m_listener.reset();
    m_store.reset();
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
        m_store = std::move(store);
        listen();
    } catch (const std::exception& error) {
        notices.removeAll(QString());
        if (!notices.isEmpty())
            emit noticed(notices.join(QLatin1Char('\n')));
        emit openFailed(QString::fromUtf8(error.what()));
        return;
    }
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
    int count = 0;
    if (!m_store || !guarded([&] { count = m_store->add(numbers); }))
        return;
    readAll();
    emit added(count, skipped);
}

void StoreWorker::remove(const QList<qint64>& ids)
{
    if (m_store && guarded([&] { m_store->remove(ids); }))
        readAll();
}

void StoreWorker::setNote(qint64 id, const QString& note)
{
    if (m_store && guarded([&] { m_store->setNote(id, note); }))
        touch(id);
}

void StoreWorker::markSeen(const QList<qint64>& ids)
{
    if (!m_store || !guarded([&] { m_store->markSeen(ids); }))
        return;
    for (const qint64 id : ids)
        touch(id);
}

void StoreWorker::store(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot)
{
    ++m_handled;
    sendSoon();
    if (!m_store || m_checkFailed)
        return;
    try {
        storeCheck(id, checkedAt, snapshot);
    } catch (const std::exception& error) {
        m_checkFailed = true;
        emit checkFailed(QString::fromUtf8(error.what()));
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
    if (std::exchange(m_sendAsked, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { run([this] { sendUpdated(); }); }, Qt::QueuedConnection);
}

void StoreWorker::sendUpdated()
{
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
    emit entriesUpdated(updated, unseen, handled);
}

void StoreWorker::finish()
{
    endPass();
    m_listener.reset();
    m_store.reset();
    m_touched.clear();
    QThread::currentThread()->quit();
}
