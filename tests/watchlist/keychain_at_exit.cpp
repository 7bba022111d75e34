// Reads the keychain from a thread of the global pool while the application ends, as the digest's mail
// may, then once more after the application has gone. Prints how each read went; a crash or a hang is
// the fault the test looks for (under ASan, a use of the keychain's thread after it was freed).
#include "platform/secrets/SecretStore.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdio>

namespace
{
QSemaphore gate;

const char* how(const SecretStore::Result& result)
{
    return result.failed() ? "read failed" : "read";
}
} // namespace

int main(int argc, char** argv)
{
    {
        QCoreApplication application(argc, argv);
        // Added before the keychain's own: called after it as the application ends, it lets the pool's
        // job go only once the keychain has had its chance to go.
        qAddPostRoutine([] { gate.release(); });
        SecretStore::read(QStringLiteral("VectrisTest"), QStringLiteral("warm-up"));
        QThreadPool::globalInstance()->start([] {
            gate.tryAcquire(1, 3000);
            std::printf("pool: %s\n", how(SecretStore::read(QStringLiteral("VectrisTest"), QStringLiteral("at exit"))));
            std::fflush(stdout);
        });
    }
    std::printf("after the application: %s\n",
                how(SecretStore::read(QStringLiteral("VectrisTest"), QStringLiteral("after"))));
    return 0;
}
