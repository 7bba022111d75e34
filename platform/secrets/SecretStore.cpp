#include "platform/secrets/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace
{
SecretStore::Result run(QKeychain::Job& job)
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
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    Result result = run(job);
    if (result.done())
        result.text = job.textData();
    return result;
}

Result write(const QString& service, const QString& key, const QString& text)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(text);
    return run(job);
}

Result remove(const QString& service, const QString& key)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    Result result = run(job);
    if (result.status == Result::Status::NotFound)
        result.status = Result::Status::Done;
    return result;
}
} // namespace SecretStore
