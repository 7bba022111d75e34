/*
 * Keeps a copy of the register fresh by a small state machine: Reading, then Downloading and
 * Storing if what was read is too old, then back to Idle with ready(). Database jobs are posted to
 * the worker's thread and their answers come back as signals on this object's thread, so m_step
 * and m_index need no lock. Each run ends in finish().
 */
#include "storage/BarredCopy.h"

#include "registers/BarredSupplierDownload.h"
#include "registers/SettingsFile.h"
#include "storage/StoreLocations.h"

#include <utility>

namespace
{
StoreLocation chosenLocation()
{
    return StoreLocations::load(*SettingsFile::open());
}
} // namespace

BarredCopy::BarredCopy(std::shared_ptr<RegisterService> service, BarredCopyWorker::Locator locator, QObject* parent)
    : QObject(parent)
    , m_download(new BarredSupplierDownload(std::move(service), this))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    m_worker = new BarredCopyWorker(locator ? std::move(locator) : BarredCopyWorker::Locator(&chosenLocation));
    // The worker has no parent, since Qt refuses to move an object that has one; the destructor
    // therefore deletes it by hand.
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &BarredCopyWorker::copyRead, this, &BarredCopy::copyRead);
    connect(m_worker, &BarredCopyWorker::stored, this, &BarredCopy::finish);
    connect(m_worker, &BarredCopyWorker::failed, this, &BarredCopy::workerFailed);
    connect(m_download, &BarredSupplierDownload::finished, this, &BarredCopy::downloaded);
    connect(m_download, &BarredSupplierDownload::failed, this, &BarredCopy::downloadFailed);
    m_thread.setObjectName(QStringLiteral("barred copy"));
    m_thread.start();
}

BarredCopy::~BarredCopy()
{
    m_download->cancel();
    // quit() lets the job in progress end first, and wait() blocks until it has; only then may the
    // worker be deleted.
    m_thread.quit();
    m_thread.wait();
    // Its thread has ended: the connection goes with it here.
    delete m_worker;
}

void BarredCopy::request(bool force)
{
    // A run is under way and its ready() will answer this call too; only the wish for a forced
    // download has to be remembered for finish().
    if (m_step != Step::Idle) {
        m_forceAgain = m_forceAgain || force;
        return;
    }
    m_downloadedThisRun = false;
    if (force) {
        download();
    } else if (isFresh(m_index.copy())) {
        // Answered as any other: after the caller has returned.
        m_step = Step::Reading;
        QMetaObject::invokeMethod(this, &BarredCopy::finish, Qt::QueuedConnection);
    } else {
        // Another copy of the program may have taken a newer one into the database.
        m_step = Step::Reading;
        BarredCopyWorker* worker = m_worker;
        QMetaObject::invokeMethod(
            worker, [worker] { worker->read(); }, Qt::QueuedConnection);
    }
}

bool BarredCopy::isFresh(const BarredSupplierCopy& copy) const
{
    if (copy.isEmpty())
        return false;
    // A time in the future gives a negative age and counts as stale, so a wrong clock cannot keep
    // a copy for good. An age of 86399 seconds is fresh, 86400 is not.
    const qint64 age = copy.takenAt.secsTo(m_clock());
    return age >= 0 && age < MaxAgeSeconds;
}

void BarredCopy::download()
{
    m_step = Step::Downloading;
    m_downloadedThisRun = true;
    ++m_downloads;
    m_download->start();
}

void BarredCopy::copyRead(const BarredSupplierCopy& copy)
{
    if (m_step != Step::Reading)
        return;
    // The database's copy wins only when newer, as memory may hold a later download that could not
    // be stored.
    if (!copy.isEmpty() && (m_index.copy().isEmpty() || copy.takenAt > m_index.copy().takenAt))
        m_index = BarredSupplierIndex(copy);
    if (isFresh(m_index.copy()))
        finish();
    else
        download();
}

void BarredCopy::downloaded()
{
    // The index is replaced before storing, so the new copy is at hand even if the database then
    // fails.
    m_index = BarredSupplierIndex(m_download->copy());
    m_problem.clear();
    m_step = Step::Storing;
    BarredCopyWorker* worker = m_worker;
    // The lambda carries its own copy, because m_index belongs to this thread and may change
    // before the worker runs.
    const BarredSupplierCopy copy = m_index.copy();
    QMetaObject::invokeMethod(
        worker, [worker, copy] { worker->store(copy); }, Qt::QueuedConnection);
}

void BarredCopy::downloadFailed(const QString& reason)
{
    m_problem = reason;
    finish();
}

void BarredCopy::workerFailed(const QString& message)
{
    m_problem = message;
    if (m_step == Step::Reading) {
        // Without the database the copy is still taken, and kept in memory.
        if (isFresh(m_index.copy()))
            finish();
        else
            download();
    } else if (m_step == Step::Storing) {
        finish();
    }
}

void BarredCopy::finish()
{
    m_step = Step::Idle;
    // Decided before ready() is emitted, since a slot may call request() and reset both flags. A
    // forced request that came during a run without a download gets a run of its own; one that
    // came during a download is satisfied by it.
    const bool again = m_forceAgain && !m_downloadedThisRun;
    m_forceAgain = false;
    emit ready();
    if (again)
        request(true);
}
