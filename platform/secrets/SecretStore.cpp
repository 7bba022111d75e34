#include "platform/secrets/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace
{
// A locked keychain may wait for its prompt forever, and the session bus gives up only after 25 s. The
// keychain's thread gives up on a job a little before its caller does.
constexpr int AnswerMs = 5000;
constexpr int JobMs = AnswerMs - 500;

SecretStore::Result unavailable(const QString& why)
{
    SecretStore::Result result;
    result.status = SecretStore::Result::Status::Unavailable;
    result.error = why;
    return result;
}

SecretStore::Result noAnswer()
{
    SecretStore::Result result = unavailable(QStringLiteral("нет ответа за %1 с").arg(AnswerMs / 1000));
    result.status = SecretStore::Result::Status::NoAnswer;
    return result;
}

// A call and its answer, shared by the caller and the keychain's thread: a caller that gave up leaves
// the answer to come to nobody.
struct Call
{
    std::function<SecretStore::Result()> job;
    SecretStore::Result result;
    QSemaphore answered;
};

// The keychain's client library keeps a queue of jobs that lives on the thread of its first job and hears of
// every later job through signals: jobs of two threads reach it late, after their end (a crash), or wait
// for a thread that is busy (a hang). So every job runs on one thread of its own, whichever thread asks;
// the callers wait in turn, each at most AnswerMs.
class KeychainThread
{
public:
    // Posts the job to the keychain's thread and waits for its answer; unavailable once the application
    // has ended. The post is made under the lock that the end takes, so no job reaches a thread that ended.
    static SecretStore::Result call(std::function<SecretStore::Result()> job)
    {
        auto request = std::make_shared<Call>();
        request->job = std::move(job);
        {
            QMutexLocker lock(&s_mutex);
            if (s_gone || QCoreApplication::instance() == nullptr)
                return unavailable(QStringLiteral("программа завершается"));
            if (s_thread == nullptr) {
                s_thread = new KeychainThread;
                qAddPostRoutine(&KeychainThread::end);
            }
            if (QThread::currentThread() == &s_thread->m_thread) {
                lock.unlock();
                return request->job();
            }
            QMetaObject::invokeMethod(
                s_thread->m_context,
                [request] {
                    request->result = request->job();
                    request->answered.release();
                },
                Qt::QueuedConnection);
        }
        // Also when the keychain's thread is still busy with the jobs of callers before this one.
        if (!request->answered.tryAcquire(1, AnswerMs))
            return noAnswer();
        return request->result;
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

    // With the application, once the pool's jobs are done: the digest's mail, sent from the pool, may read
    // its password meanwhile (Qt waits for the pool only after its post-routines). The object itself
    // stays: a store's thread left to end by itself may still ask, and is told that the program ends.
    static void end()
    {
        QThreadPool::globalInstance()->waitForDone();
        KeychainThread* ending = nullptr;
        {
            const QMutexLocker lock(&s_mutex);
            s_gone = true;
            ending = s_thread;
        }
        if (ending != nullptr) {
            ending->m_thread.quit();
            ending->m_thread.wait();
        }
    }

    static inline QMutex s_mutex;
    static inline KeychainThread* s_thread = nullptr;
    static inline bool s_gone = false;

    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread
};

// Runs the job, on the keychain's thread, for at most JobMs. A job not answered by then is left to end
// by itself (it deletes itself): the library's reply may still come, and must find it.
SecretStore::Result finish(QKeychain::Job* job, const std::function<void(QKeychain::Job&)>& readResult = {})
{
    job->setAutoDelete(true);
    QEventLoop loop;
    bool answered = false;
    SecretStore::Result result;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        answered = true;
        switch (done->error()) {
        case QKeychain::NoError:
            if (readResult)
                readResult(*done);
            break;
        case QKeychain::EntryNotFound:
            result.status = SecretStore::Result::Status::NotFound;
            break;
        default:
            result.status = SecretStore::Result::Status::Unavailable;
            result.error = done->errorString();
            break;
        }
        loop.quit();
    });
    QTimer::singleShot(JobMs, &loop, &QEventLoop::quit);
    job->start();
    if (!answered)
        loop.exec();
    return answered ? result : noAnswer();
}

SecretStore::Result runOnKeychainThread(std::function<SecretStore::Result()> job)
{
    return KeychainThread::call(std::move(job));
}
} // namespace

namespace SecretStore
{
Result read(const QString& service, const QString& key)
{
    return runOnKeychainThread([service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        QString text;
        Result result = finish(
            job, [&text](QKeychain::Job& done) { text = static_cast<QKeychain::ReadPasswordJob&>(done).textData(); });
        result.text = text;
        return result;
    });
}

Result write(const QString& service, const QString& key, const QString& text)
{
    return runOnKeychainThread([service, key, text] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(text);
        return finish(job);
    });
}

Result remove(const QString& service, const QString& key)
{
    return runOnKeychainThread([service, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        Result result = finish(job);
        if (result.status == Result::Status::NotFound)
            result.status = Result::Status::Done;
        return result;
    });
}
} // namespace SecretStore
