#include "watchstore/StoreThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <utility>

namespace
{
// Longer than PostgreSQL's connect time-out and the keychain's, which a left thread may still be in.
constexpr int AtExitMs = 15000;

QMutex mutex;
QList<QThread*> left;
bool routineAdded = false;

// Deletes those that have ended; the rest stay.
void reap()
{
    const QMutexLocker lock(&mutex);
    for (auto it = left.begin(); it != left.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = left.erase(it);
        } else {
            ++it;
        }
    }
}
} // namespace

namespace StoreThreads
{
void leave(QThread* thread)
{
    const QMutexLocker lock(&mutex);
    left.append(thread);
    if (!std::exchange(routineAdded, true))
        qAddPostRoutine([] {
            if (!waitAll(AtExitMs))
                qWarning("Хранилище списка не закрылось вовремя: программа завершается без него.");
        });
}

int running()
{
    reap();
    const QMutexLocker lock(&mutex);
    return int(left.size());
}

bool waitAll(int ms)
{
    const QDeadlineTimer deadline(ms);
    QList<QThread*> threads;
    {
        const QMutexLocker lock(&mutex);
        threads = left;
    }
    bool ended = true;
    for (QThread* thread : threads)
        ended = thread->wait(deadline) && ended;
    reap();
    return ended;
}
} // namespace StoreThreads
