#include "watchstore/StoreWorker.h"

#include "registers/MinskDay.h"

// The pass runs on this thread beside the window's own jobs: both call the store here, one at a time.
// Its checks are read back and sent as any stored check is, so the window's list shows them.
void StoreWorker::passIfDue(const Settings& settings, const StoreLocation& location, const PassOptions& options)
{
    if (!m_store || m_pass)
        return;
    try {
        const QDate today = MonitorPass::lastWholeDay(QDateTime::currentMSecsSinceEpoch());
        // An empty list has nothing to watch: not even the journal is asked.
        if (!MonitorPass::isPassDue(m_store->passState(), today, options.passHours) || m_store->entries().isEmpty())
            return;
        auto lock = std::make_unique<PassLock>(location);
        // Another program or the monitor is passing the same list: this one is not needed.
        if (!lock->tryHoldFile() || !lock->tryHoldStore(*m_store))
            return;
        m_passLock = std::move(lock);
    } catch (const std::exception&) {
        // Work in the background that could not begin; the user's own checks tell the store's failures.
        return;
    }
    PassOptions aside = options;
    aside.mailAside = true;
    m_pass = new MonitorPass(*m_store, settings, aside, nullptr, this);
    connect(m_pass, &MonitorPass::checked, this, [this](const PassCheck& check) { touch(check.id); });
    // A pass over the whole list never goes without a word of why: in the window and in the log.
    m_passWhy.clear();
    connect(m_pass, &MonitorPass::wholeList, this, [this](const QString& why) {
        m_passWhy = why;
        qInfo("%s", qUtf8Printable(why));
    });
    connect(m_pass, &MonitorPass::progressChanged, this,
            [this](int done, int total) { emit passProgressChanged(done, total, m_passWhy); });
    connect(m_pass, &MonitorPass::finished, this, [this](const PassResult& result) {
        endPass();
        emit passFinished(result);
        // A pass cut off by a session gone is the first to know of it when the user does nothing.
        if (!result.failure.isEmpty())
            lookAtConnection();
    });
    m_pass->start();
}

void StoreWorker::endPass()
{
    if (!m_pass)
        return;
    MonitorPass* pass = std::exchange(m_pass, nullptr);
    pass->disconnect(this);
    pass->cancel();
    pass->deleteLater();
    if (m_store) {
        try {
            m_store->releasePasses();
        } catch (const std::exception&) {
            // The lock goes with the connection when the store closes.
        }
    }
    m_passLock.reset();
}
