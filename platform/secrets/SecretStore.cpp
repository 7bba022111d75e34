#include "platform/secrets/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <functional>

namespace
{
// The keychain's client library keeps a queue of jobs that lives on the thread of its first job and hears of
// every later job through signals: jobs of two threads reach it late, after their end (a crash), or wait
// for a thread that is busy (a hang). So every job runs on one thread of its own, whichever thread asks;
// the callers wait in turn.
class KeychainThread
{
public:
    static KeychainThread& instance()
    {
        static KeychainThread* thread = [] {
            auto* made = new KeychainThread;
            // Ended with the application, before the statics go.
            qAddPostRoutine([] { delete thread; });
            return made;
        }();
        return *thread;
    }

    SecretStore::Result run(const std::function<SecretStore::Result()>& job)
    {
        if (QThread::currentThread() == &m_thread)
            return job();
        SecretStore::Result result;
        QMetaObject::invokeMethod(
            m_context, [&result, &job] { result = job(); }, Qt::BlockingQueuedConnection);
        return result;
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }

    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread
};

SecretStore::Result finish(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    SecretStore::Result result;
    switch (job.error()) {
    case QKeychain::NoError:
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretStore::Result::Status::NotFound;
        break;
    default:
        result.status = SecretStore::Result::Status::Unavailable;
        result.error = job.errorString();
        break;
    }
    return result;
}
} // namespace

namespace SecretStore
{
Result read(const QString& service, const QString& key)
{
    return KeychainThread::instance().run([&] {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        Result result = finish(job);
        if (result.done())
            result.text = job.textData();
        return result;
    });
}

Result write(const QString& service, const QString& key, const QString& text)
{
    return KeychainThread::instance().run([&] {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setTextData(text);
        return finish(job);
    });
}

Result remove(const QString& service, const QString& key)
{
    return KeychainThread::instance().run([&] {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        Result result = finish(job);
        if (result.status == Result::Status::NotFound)
            result.status = Result::Status::Done;
        return result;
    });
}
} // namespace SecretStore
